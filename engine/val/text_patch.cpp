#include "engine/val/text_patch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mervik::val {
namespace {

using U32 = std::u32string;
using View = std::u32string_view;

constexpr double kMatchThreshold = 0.5;
constexpr double kMatchDistance = 1000.0;
constexpr double kPatchDeleteThreshold = 0.5;
constexpr std::int64_t kPatchMargin = 4;
constexpr std::int64_t kMatchMaxBits = 32;
// Starts and lengths beyond this in patch text are refused: no real text comes near it, and
// it keeps every offset computation far from overflow.
constexpr std::int64_t kMaxPatchNumber = std::int64_t{1} << 40;

std::int64_t len(View v) {
  return static_cast<std::int64_t>(v.size());
}

// A slice with Python's clamping: [from, to) limited to the text.
U32 slice(View text, std::int64_t from, std::int64_t to) {
  const std::int64_t n = len(text);
  from = std::clamp<std::int64_t>(from, 0, n);
  to = std::clamp<std::int64_t>(to, 0, n);
  if (to <= from) return U32();
  return U32(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

void add_context(TextPatch& patch, View text) {
  if (text.empty()) return;
  U32 pattern = slice(text, patch.start2, patch.start2 + patch.length1);
  std::int64_t padding = 0;
  // Grow the context until the pattern is unique, within what bitap can match.
  while (text.find(pattern) != text.rfind(pattern) &&
         len(pattern) < kMatchMaxBits - kPatchMargin - kPatchMargin) {
    padding += kPatchMargin;
    pattern = slice(text, patch.start2 - padding, patch.start2 + patch.length1 + padding);
  }
  padding += kPatchMargin;
  const U32 prefix = slice(text, patch.start2 - padding, patch.start2);
  if (!prefix.empty()) patch.diffs.insert(patch.diffs.begin(), {DiffOp::Equal, prefix});
  const U32 suffix =
      slice(text, patch.start2 + patch.length1, patch.start2 + patch.length1 + padding);
  if (!suffix.empty()) patch.diffs.push_back({DiffOp::Equal, suffix});
  patch.start1 -= len(prefix);
  patch.start2 -= len(prefix);
  patch.length1 += len(prefix) + len(suffix);
  patch.length2 += len(prefix) + len(suffix);
}

bool keeps_plain(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return true;
  return std::u32string_view(U" -_.!~*'();/?:@&=+$,#").find(c) != std::u32string_view::npos;
}

void append_escaped(View text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string bytes;
  for (char32_t c : text) {
    if (keeps_plain(c)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    bytes.clear();
    append_code_point_utf8(c, bytes);
    for (char b : bytes) {
      const auto u = static_cast<unsigned char>(b);
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0F]);
    }
  }
}

std::expected<U32, TextPatchError> unescape(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes.push_back(text[i]);
      continue;
    }
    if (text.size() - i < 3) return std::unexpected(TextPatchError::InvalidInput);
    const int hi = hex(text[i + 1]);
    const int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::unexpected(TextPatchError::InvalidInput);
    bytes.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return utf8_to_code_points(bytes);
}

// "N" or "N,M" of a header; nothing when malformed.
bool read_range(std::string_view s, std::int64_t& start, std::int64_t& length) {
  const std::size_t comma = s.find(',');
  const std::string_view a = s.substr(0, comma);
  const std::string_view b =
      comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  auto number = [](std::string_view t, std::int64_t& out) {
    if (t.empty() || t.size() > 13) return false;
    std::int64_t v = 0;
    for (char c : t) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v > kMaxPatchNumber) return false;
    out = v;
    return true;
  };
  if (!number(a, start)) return false;
  if (comma == std::string_view::npos || b.empty()) {
    if (start == 0) return false;
    start -= 1;
    length = 1;
    return true;
  }
  if (!number(b, length)) return false;
  if (b == "0") return true;
  if (start == 0) return false;
  start -= 1;
  return true;
}

bool read_header(std::string_view line, TextPatch& patch) {
  if (!line.starts_with("@@ -") || !line.ends_with(" @@")) return false;
  const std::string_view body = line.substr(4, line.size() - 7);
  const std::size_t plus = body.find(" +");
  if (plus == std::string_view::npos) return false;
  return read_range(body.substr(0, plus), patch.start1, patch.length1) &&
         read_range(body.substr(plus + 2), patch.start2, patch.length2);
}

std::unordered_map<char32_t, std::uint64_t> alphabet(View pattern) {
  std::unordered_map<char32_t, std::uint64_t> s;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    s[pattern[i]] |= std::uint64_t{1} << (pattern.size() - i - 1);
  }
  return s;
}

std::expected<std::optional<std::size_t>, TextPatchError> match_bitap(View text, View pattern,
                                                                      std::int64_t loc) {
  if (len(pattern) > kMatchMaxBits) return std::unexpected(TextPatchError::PatternTooLong);
  const auto s = alphabet(pattern);
  const std::int64_t plen = len(pattern);
  const std::int64_t tlen = len(text);
  auto score = [&](std::int64_t e, std::int64_t x) {
    const double accuracy = static_cast<double>(e) / static_cast<double>(plen);
    const double proximity = static_cast<double>(std::llabs(loc - x));
    return accuracy + proximity / kMatchDistance;
  };
  double threshold = kMatchThreshold;
  if (std::size_t found = text.find(pattern, static_cast<std::size_t>(loc)); found != View::npos) {
    threshold = std::min(score(0, static_cast<std::int64_t>(found)), threshold);
    found = text.rfind(pattern, static_cast<std::size_t>(loc + plen));
    if (found != View::npos)
      threshold = std::min(score(0, static_cast<std::int64_t>(found)), threshold);
  }
  const std::uint64_t matchmask = std::uint64_t{1} << (plen - 1);
  std::int64_t best_loc = -1;
  std::int64_t bin_max = plen + tlen;
  std::vector<std::uint64_t> last_rd;
  auto at = [](const std::vector<std::uint64_t>& v, std::int64_t i) -> std::uint64_t {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0;
  };
  for (std::int64_t d = 0; d < plen; ++d) {
    // How far from `loc` a match with d errors may lie and still score within the threshold.
    std::int64_t bin_min = 0;
    std::int64_t bin_mid = bin_max;
    while (bin_min < bin_mid) {
      if (score(d, loc + bin_mid) <= threshold) {
        bin_min = bin_mid;
      } else {
        bin_max = bin_mid;
      }
      bin_mid = (bin_max - bin_min) / 2 + bin_min;
    }
    bin_max = bin_mid;
    std::int64_t start = std::max<std::int64_t>(1, loc - bin_mid + 1);
    const std::int64_t finish = std::min(loc + bin_mid, tlen) + plen;
    std::vector<std::uint64_t> rd(static_cast<std::size_t>(finish + 2), 0);
    rd[static_cast<std::size_t>(finish + 1)] = (std::uint64_t{1} << d) - 1;
    for (std::int64_t j = finish; j >= start; --j) {
      std::uint64_t char_match = 0;
      if (j - 1 < tlen) {
        const auto it = s.find(text[static_cast<std::size_t>(j - 1)]);
        if (it != s.end()) char_match = it->second;
      }
      const auto uj = static_cast<std::size_t>(j);
      if (d == 0) {
        rd[uj] = ((rd[uj + 1] << 1) | 1) & char_match;
      } else {
        rd[uj] = (((rd[uj + 1] << 1) | 1) & char_match) |
                 (((at(last_rd, j + 1) | at(last_rd, j)) << 1) | 1) | at(last_rd, j + 1);
      }
      if ((rd[uj] & matchmask) != 0) {
        const double sc = score(d, j - 1);
        if (sc <= threshold) {
          threshold = sc;
          best_loc = j - 1;
          if (best_loc > loc) {
            start = std::max<std::int64_t>(1, 2 * loc - best_loc);
          } else {
            break;
          }
        }
      }
    }
    if (score(d + 1, loc) > threshold) break;
    last_rd = std::move(rd);
  }
  if (best_loc < 0) return std::optional<std::size_t>();
  return std::optional<std::size_t>(static_cast<std::size_t>(best_loc));
}

std::u32string null_padding() {
  U32 p;
  for (std::int64_t x = 1; x <= kPatchMargin; ++x) p.push_back(static_cast<char32_t>(x));
  return p;
}

void add_padding(TextPatches& patches, const U32& padding) {
  const std::int64_t pl = len(padding);
  for (TextPatch& p : patches) {
    p.start1 += pl;
    p.start2 += pl;
  }
  TextPatch& first = patches.front();
  if (first.diffs.empty() || first.diffs.front().op != DiffOp::Equal) {
    first.diffs.insert(first.diffs.begin(), {DiffOp::Equal, padding});
    first.start1 -= pl;
    first.start2 -= pl;
    first.length1 += pl;
    first.length2 += pl;
  } else if (pl > len(first.diffs.front().text)) {
    U32& t = first.diffs.front().text;
    const std::int64_t extra = pl - len(t);
    t = padding.substr(t.size()) + t;
    first.start1 -= extra;
    first.start2 -= extra;
    first.length1 += extra;
    first.length2 += extra;
  }
  TextPatch& last = patches.back();
  if (last.diffs.empty() || last.diffs.back().op != DiffOp::Equal) {
    last.diffs.push_back({DiffOp::Equal, padding});
    last.length1 += pl;
    last.length2 += pl;
  } else if (pl > len(last.diffs.back().text)) {
    U32& t = last.diffs.back().text;
    const std::int64_t extra = pl - len(t);
    t += padding.substr(0, static_cast<std::size_t>(extra));
    last.length1 += extra;
    last.length2 += extra;
  }
}

// Splits patches longer than bitap can match into pieces with their own context.
void split_max(TextPatches& patches) {
  const std::int64_t patch_size = kMatchMaxBits;
  TextPatches out;
  out.reserve(patches.size());
  for (TextPatch& big : patches) {
    if (big.length1 <= patch_size) {
      out.push_back(std::move(big));
      continue;
    }
    std::int64_t start1 = big.start1;
    std::int64_t start2 = big.start2;
    U32 precontext;
    std::size_t head = 0;  // the first difference of `big` not yet taken
    while (head < big.diffs.size()) {
      TextPatch patch;
      bool empty = true;
      patch.start1 = start1 - len(precontext);
      patch.start2 = start2 - len(precontext);
      if (!precontext.empty()) {
        patch.length1 = patch.length2 = len(precontext);
        patch.diffs.push_back({DiffOp::Equal, precontext});
      }
      while (head < big.diffs.size() && patch.length1 < patch_size - kPatchMargin) {
        TextDiff& d = big.diffs[head];
        if (d.op == DiffOp::Insert) {
          patch.length2 += len(d.text);
          start2 += len(d.text);
          patch.diffs.push_back(std::move(d));
          ++head;
          empty = false;
        } else if (d.op == DiffOp::Delete && patch.diffs.size() == 1 &&
                   patch.diffs.front().op == DiffOp::Equal && len(d.text) > 2 * patch_size) {
          // A large deletion goes whole: its ends are matched, not its content.
          patch.length1 += len(d.text);
          start1 += len(d.text);
          empty = false;
          patch.diffs.push_back(std::move(d));
          ++head;
        } else {
          const U32 text = slice(d.text, 0, patch_size - patch.length1 - kPatchMargin);
          patch.length1 += len(text);
          start1 += len(text);
          if (d.op == DiffOp::Equal) {
            patch.length2 += len(text);
            start2 += len(text);
          } else {
            empty = false;
          }
          patch.diffs.push_back({d.op, text});
          if (text.size() == d.text.size()) {
            ++head;
          } else {
            d.text.erase(0, text.size());
          }
        }
      }
      precontext = diff_text2(patch.diffs);
      precontext = slice(precontext, len(precontext) - kPatchMargin, len(precontext));
      U32 postcontext;
      for (std::size_t i = head; i < big.diffs.size() && len(postcontext) < kPatchMargin; ++i) {
        if (big.diffs[i].op != DiffOp::Insert) postcontext += big.diffs[i].text;
      }
      postcontext = slice(postcontext, 0, kPatchMargin);
      if (!postcontext.empty()) {
        patch.length1 += len(postcontext);
        patch.length2 += len(postcontext);
        if (!patch.diffs.empty() && patch.diffs.back().op == DiffOp::Equal) {
          patch.diffs.back().text += postcontext;
        } else {
          patch.diffs.push_back({DiffOp::Equal, postcontext});
        }
      }
      if (!empty) out.push_back(std::move(patch));
    }
  }
  patches = std::move(out);
}

}  // namespace

std::string_view text_patch_error_name(TextPatchError e) noexcept {
  switch (e) {
    case TextPatchError::InvalidInput:
      return "InvalidInput";
    case TextPatchError::MalformedPatch:
      return "MalformedPatch";
    case TextPatchError::PatternTooLong:
      return "PatternTooLong";
  }
  return "InvalidInput";
}

TextPatches patch_make(std::u32string_view text1, const TextDiffs& diffs) {
  TextPatches patches;
  if (diffs.empty()) return patches;
  TextPatch patch;
  std::int64_t count1 = 0;
  std::int64_t count2 = 0;
  U32 prepatch(text1);
  U32 postpatch(text1);
  for (std::size_t x = 0; x < diffs.size(); ++x) {
    const TextDiff& d = diffs[x];
    const std::int64_t n = len(d.text);
    if (patch.diffs.empty() && d.op != DiffOp::Equal) {
      patch.start1 = count1;
      patch.start2 = count2;
    }
    if (d.op == DiffOp::Insert) {
      patch.diffs.push_back(d);
      patch.length2 += n;
      postpatch.insert(static_cast<std::size_t>(count2), d.text);
    } else if (d.op == DiffOp::Delete) {
      patch.length1 += n;
      patch.diffs.push_back(d);
      postpatch.erase(static_cast<std::size_t>(count2), d.text.size());
    } else if (n <= 2 * kPatchMargin && !patch.diffs.empty() && x + 1 != diffs.size()) {
      // A short equality stays inside the patch.
      patch.diffs.push_back(d);
      patch.length1 += n;
      patch.length2 += n;
    }
    if (d.op == DiffOp::Equal && n >= 2 * kPatchMargin && !patch.diffs.empty()) {
      // A long equality ends the patch.
      add_context(patch, prepatch);
      patches.push_back(std::move(patch));
      patch = TextPatch();
      prepatch = postpatch;
      count1 = count2;
    }
    if (d.op != DiffOp::Insert) count1 += n;
    if (d.op != DiffOp::Delete) count2 += n;
  }
  if (!patch.diffs.empty()) {
    add_context(patch, prepatch);
    patches.push_back(std::move(patch));
  }
  return patches;
}

std::string patch_to_text(const TextPatches& patches) {
  std::string out;
  auto coords = [&out](std::int64_t start, std::int64_t length) {
    if (length == 0) {
      fmt::format_to(std::back_inserter(out), "{},0", start);
    } else {
      fmt::format_to(std::back_inserter(out), "{},{}", start + 1, length);
    }
  };
  for (const TextPatch& p : patches) {
    out += "@@ -";
    coords(p.start1, p.length1);
    out += " +";
    coords(p.start2, p.length2);
    out += " @@\n";
    for (const TextDiff& d : p.diffs) {
      out.push_back(d.op == DiffOp::Insert ? '+' : (d.op == DiffOp::Delete ? '-' : ' '));
      append_escaped(d.text, out);
      out.push_back('\n');
    }
  }
  return out;
}

std::expected<TextPatches, TextPatchError> patch_from_text(std::string_view text) {
  TextPatches patches;
  if (text.empty()) return patches;
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  std::size_t i = 0;
  while (i < lines.size()) {
    TextPatch patch;
    if (!read_header(lines[i], patch)) return std::unexpected(TextPatchError::MalformedPatch);
    ++i;
    while (i < lines.size()) {
      const std::string_view line = lines[i];
      if (line.empty()) {  // a blank line, as after the final line feed
        ++i;
        continue;
      }
      const char sign = line.front();
      if (sign == '@') break;
      auto body = unescape(line.substr(1));
      if (!body) return std::unexpected(body.error());
      switch (sign) {
        case '+':
          patch.diffs.push_back({DiffOp::Insert, std::move(*body)});
          break;
        case '-':
          patch.diffs.push_back({DiffOp::Delete, std::move(*body)});
          break;
        case ' ':
          patch.diffs.push_back({DiffOp::Equal, std::move(*body)});
          break;
        default:
          return std::unexpected(TextPatchError::MalformedPatch);
      }
      ++i;
    }
    patches.push_back(std::move(patch));
  }
  return patches;
}

std::expected<std::optional<std::size_t>, TextPatchError> match_main(std::u32string_view text,
                                                                     std::u32string_view pattern,
                                                                     std::size_t loc) {
  loc = std::min(loc, text.size());
  if (text == pattern) return std::optional<std::size_t>(0);
  if (text.empty()) return std::optional<std::size_t>();
  if (text.substr(loc, pattern.size()) == pattern) return std::optional<std::size_t>(loc);
  return match_bitap(text, pattern, static_cast<std::int64_t>(loc));
}

std::expected<std::u32string, TextPatchError> patch_apply(TextPatches patches,
                                                          std::u32string_view source) {
  if (patches.empty()) return U32(source);
  const U32 padding = null_padding();
  add_padding(patches, padding);
  U32 text = padding + U32(source) + padding;
  split_max(patches);
  std::int64_t delta = 0;
  auto find = [&text](View pattern,
                      std::int64_t loc) -> std::expected<std::int64_t, TextPatchError> {
    auto r = match_main(text, pattern, static_cast<std::size_t>(std::max<std::int64_t>(loc, 0)));
    if (!r) return std::unexpected(r.error());
    return *r ? static_cast<std::int64_t>(**r) : -1;
  };
  for (const TextPatch& patch : patches) {
    const std::int64_t expected_loc = patch.start2 + delta;
    const U32 text1 = diff_text1(patch.diffs);
    std::int64_t start_loc = -1;
    std::int64_t end_loc = -1;
    if (len(text1) > kMatchMaxBits) {
      // Long patches are matched by their two ends.
      auto s = find(View(text1).substr(0, kMatchMaxBits), expected_loc);
      if (!s) return std::unexpected(s.error());
      start_loc = *s;
      if (start_loc != -1) {
        auto e = find(View(text1).substr(text1.size() - kMatchMaxBits),
                      expected_loc + len(text1) - kMatchMaxBits);
        if (!e) return std::unexpected(e.error());
        end_loc = *e;
        if (end_loc == -1 || start_loc >= end_loc) start_loc = -1;
      }
    } else {
      auto s = find(text1, expected_loc);
      if (!s) return std::unexpected(s.error());
      start_loc = *s;
    }
    if (start_loc == -1) {
      delta -= patch.length2 - patch.length1;  // no match: skip this patch
      continue;
    }
    delta = start_loc - expected_loc;
    const U32 text2 = end_loc == -1 ? slice(text, start_loc, start_loc + len(text1))
                                    : slice(text, start_loc, end_loc + kMatchMaxBits);
    if (text1 == text2) {
      text = slice(text, 0, start_loc) + diff_text2(patch.diffs) +
             slice(text, start_loc + len(text1), len(text));
      continue;
    }
    // An imperfect match: map the patch onto what is there.
    TextDiffs diffs = diff_main(text1, text2, false);
    if (len(text1) > kMatchMaxBits &&
        static_cast<double>(diff_levenshtein(diffs)) / static_cast<double>(text1.size()) >
            kPatchDeleteThreshold) {
      continue;  // the end points match, the content between too poorly
    }
    diff_cleanup_semantic_lossless(diffs);
    std::int64_t index1 = 0;
    std::int64_t index2 = 0;
    for (const TextDiff& d : patch.diffs) {
      if (d.op != DiffOp::Equal) {
        index2 = static_cast<std::int64_t>(diff_x_index(diffs, static_cast<std::size_t>(index1)));
      }
      if (d.op == DiffOp::Insert) {
        text = slice(text, 0, start_loc + index2) + d.text +
               slice(text, start_loc + index2, len(text));
      } else if (d.op == DiffOp::Delete) {
        const auto end = static_cast<std::int64_t>(
            diff_x_index(diffs, static_cast<std::size_t>(index1 + len(d.text))));
        text = slice(text, 0, start_loc + index2) + slice(text, start_loc + end, len(text));
      }
      if (d.op != DiffOp::Delete) index1 += len(d.text);
    }
  }
  return slice(text, len(padding), len(text) - len(padding));
}

std::string make_text_patch(std::string_view old_text, std::string_view new_text) {
  const U32 a = utf8_to_code_points(old_text);
  const U32 b = utf8_to_code_points(new_text);
  TextDiffs diffs = diff_main(a, b, true);
  if (diffs.size() > 2) diff_cleanup_semantic(diffs);
  return patch_to_text(patch_make(a, diffs));
}

std::expected<std::string, TextPatchError> apply_text_patch(std::string_view patch_text,
                                                            std::string_view text) {
  auto patches = patch_from_text(patch_text);
  if (!patches) return std::unexpected(patches.error());
  auto r = patch_apply(std::move(*patches), utf8_to_code_points(text));
  if (!r) return std::unexpected(r.error());
  return code_points_to_utf8(*r);
}

}  // namespace mervik::val
