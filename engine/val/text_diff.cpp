#include "engine/val/text_diff.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace mervik::val {
namespace {

using U32 = std::u32string;
using View = std::u32string_view;

std::size_t common_prefix(View a, View b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

std::size_t common_suffix(View a, View b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
  return i;
}

// The length of the longest suffix of `a` that is a prefix of `b`.
std::size_t common_overlap(View a, View b) {
  if (a.empty() || b.empty()) return 0;
  if (a.size() > b.size()) {
    a = a.substr(a.size() - b.size());
  } else if (a.size() < b.size()) {
    b = b.substr(0, a.size());
  }
  const std::size_t len = std::min(a.size(), b.size());
  if (a == b) return len;
  std::size_t best = 0;
  std::size_t length = 1;
  while (true) {
    const View pattern = a.substr(len - length);
    const std::size_t found = b.find(pattern);
    if (found == View::npos) return best;
    length += found;
    if (found == 0 || a.substr(len - length) == b.substr(0, length)) {
      best = length;
      ++length;
    }
  }
}

TextDiffs diff_bisect(View a, View b);

TextDiffs diff_bisect_split(View a, View b, std::size_t x, std::size_t y) {
  TextDiffs diffs = diff_main(a.substr(0, x), b.substr(0, y), false);
  TextDiffs rest = diff_main(a.substr(x), b.substr(y), false);
  diffs.insert(diffs.end(), std::make_move_iterator(rest.begin()),
               std::make_move_iterator(rest.end()));
  return diffs;
}

// Myers' middle snake: the point where the forward and reverse paths meet.
TextDiffs diff_bisect(View a, View b) {
  const auto n1 = static_cast<std::ptrdiff_t>(a.size());
  const auto n2 = static_cast<std::ptrdiff_t>(b.size());
  const std::ptrdiff_t max_d = (n1 + n2 + 1) / 2;
  const std::ptrdiff_t v_offset = max_d;
  const std::ptrdiff_t v_length = 2 * max_d;
  std::vector<std::ptrdiff_t> v1(static_cast<std::size_t>(v_length), -1);
  std::vector<std::ptrdiff_t> v2(static_cast<std::size_t>(v_length), -1);
  v1[static_cast<std::size_t>(v_offset + 1)] = 0;
  v2[static_cast<std::size_t>(v_offset + 1)] = 0;
  const std::ptrdiff_t delta = n1 - n2;
  const bool front = (delta % 2) != 0;
  std::ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
  auto at = [](std::vector<std::ptrdiff_t>& v, std::ptrdiff_t i) -> std::ptrdiff_t& {
    return v[static_cast<std::size_t>(i)];
  };
  for (std::ptrdiff_t d = 0; d < max_d; ++d) {
    for (std::ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
      const std::ptrdiff_t k1_offset = v_offset + k1;
      std::ptrdiff_t x1;
      if (k1 == -d || (k1 != d && at(v1, k1_offset - 1) < at(v1, k1_offset + 1))) {
        x1 = at(v1, k1_offset + 1);
      } else {
        x1 = at(v1, k1_offset - 1) + 1;
      }
      std::ptrdiff_t y1 = x1 - k1;
      while (x1 < n1 && y1 < n2 &&
             a[static_cast<std::size_t>(x1)] == b[static_cast<std::size_t>(y1)]) {
        ++x1;
        ++y1;
      }
      at(v1, k1_offset) = x1;
      if (x1 > n1) {
        k1end += 2;
      } else if (y1 > n2) {
        k1start += 2;
      } else if (front) {
        const std::ptrdiff_t k2_offset = v_offset + delta - k1;
        if (k2_offset >= 0 && k2_offset < v_length && at(v2, k2_offset) != -1) {
          const std::ptrdiff_t x2 = n1 - at(v2, k2_offset);
          if (x1 >= x2) {
            return diff_bisect_split(a, b, static_cast<std::size_t>(x1),
                                     static_cast<std::size_t>(y1));
          }
        }
      }
    }
    for (std::ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
      const std::ptrdiff_t k2_offset = v_offset + k2;
      std::ptrdiff_t x2;
      if (k2 == -d || (k2 != d && at(v2, k2_offset - 1) < at(v2, k2_offset + 1))) {
        x2 = at(v2, k2_offset + 1);
      } else {
        x2 = at(v2, k2_offset - 1) + 1;
      }
      std::ptrdiff_t y2 = x2 - k2;
      while (x2 < n1 && y2 < n2 &&
             a[static_cast<std::size_t>(n1 - x2 - 1)] == b[static_cast<std::size_t>(n2 - y2 - 1)]) {
        ++x2;
        ++y2;
      }
      at(v2, k2_offset) = x2;
      if (x2 > n1) {
        k2end += 2;
      } else if (y2 > n2) {
        k2start += 2;
      } else if (!front) {
        const std::ptrdiff_t k1_offset = v_offset + delta - k2;
        if (k1_offset >= 0 && k1_offset < v_length && at(v1, k1_offset) != -1) {
          const std::ptrdiff_t x1 = at(v1, k1_offset);
          const std::ptrdiff_t y1 = v_offset + x1 - k1_offset;
          if (x1 >= n1 - x2) {
            return diff_bisect_split(a, b, static_cast<std::size_t>(x1),
                                     static_cast<std::size_t>(y1));
          }
        }
      }
    }
  }
  return {{DiffOp::Delete, U32(a)}, {DiffOp::Insert, U32(b)}};
}

// Each distinct line becomes one code point; index 0 stays unused.
struct LineCodes {
  U32 a;
  U32 b;
  std::vector<View> lines;
};

U32 lines_to_codes(View text, std::vector<View>& lines, std::unordered_map<View, char32_t>& index) {
  U32 out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(U'\n', start);
    end = end == View::npos ? text.size() : end + 1;
    const View line = text.substr(start, end - start);
    auto it = index.find(line);
    if (it == index.end()) {
      lines.push_back(line);
      it = index.emplace(line, static_cast<char32_t>(lines.size() - 1)).first;
    }
    out.push_back(it->second);
    start = end;
  }
  return out;
}

TextDiffs diff_line_mode(View a, View b) {
  std::vector<View> lines{View()};
  std::unordered_map<View, char32_t> index;
  const U32 ca = lines_to_codes(a, lines, index);
  const U32 cb = lines_to_codes(b, lines, index);
  TextDiffs diffs = diff_main(ca, cb, false);
  for (TextDiff& d : diffs) {
    U32 text;
    for (char32_t c : d.text) text.append(lines[c]);
    d.text = std::move(text);
  }
  diff_cleanup_semantic(diffs);

  // Re-diff replaced blocks character by character.
  diffs.push_back({DiffOp::Equal, U32()});
  std::size_t pointer = 0;
  std::size_t count_delete = 0;
  std::size_t count_insert = 0;
  U32 text_delete;
  U32 text_insert;
  while (pointer < diffs.size()) {
    switch (diffs[pointer].op) {
      case DiffOp::Insert:
        ++count_insert;
        text_insert += diffs[pointer].text;
        break;
      case DiffOp::Delete:
        ++count_delete;
        text_delete += diffs[pointer].text;
        break;
      case DiffOp::Equal:
        if (count_delete >= 1 && count_insert >= 1) {
          const std::size_t start = pointer - count_delete - count_insert;
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(start),
                      diffs.begin() + static_cast<std::ptrdiff_t>(pointer));
          pointer = start;
          TextDiffs sub = diff_main(text_delete, text_insert, false);
          diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(pointer),
                       std::make_move_iterator(sub.begin()), std::make_move_iterator(sub.end()));
          pointer += sub.size();
        }
        count_insert = 0;
        count_delete = 0;
        text_delete.clear();
        text_insert.clear();
        break;
    }
    ++pointer;
  }
  diffs.pop_back();
  return diffs;
}

TextDiffs diff_compute(View a, View b, bool checklines) {
  if (a.empty()) return {{DiffOp::Insert, U32(b)}};
  if (b.empty()) return {{DiffOp::Delete, U32(a)}};
  const bool a_longer = a.size() > b.size();
  const View longtext = a_longer ? a : b;
  const View shorttext = a_longer ? b : a;
  if (const std::size_t i = longtext.find(shorttext); i != View::npos) {
    const DiffOp op = a_longer ? DiffOp::Delete : DiffOp::Insert;
    return {{op, U32(longtext.substr(0, i))},
            {DiffOp::Equal, U32(shorttext)},
            {op, U32(longtext.substr(i + shorttext.size()))}};
  }
  if (shorttext.size() == 1) return {{DiffOp::Delete, U32(a)}, {DiffOp::Insert, U32(b)}};
  // The half-match speed-up is only taken under a time limit, which there is not.
  if (checklines && a.size() > 100 && b.size() > 100) return diff_line_mode(a, b);
  return diff_bisect(a, b);
}

// Scores how well an edit boundary between `one` and `two` falls on a natural break.
int semantic_score(View one, View two) {
  if (one.empty() || two.empty()) return 6;
  const char32_t c1 = one.back();
  const char32_t c2 = two.front();
  auto alnum = [](char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
  };
  auto space = [](char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
  };
  const bool non_alnum1 = !alnum(c1);
  const bool non_alnum2 = !alnum(c2);
  const bool ws1 = non_alnum1 && space(c1);
  const bool ws2 = non_alnum2 && space(c2);
  const bool lb1 = ws1 && (c1 == U'\r' || c1 == U'\n');
  const bool lb2 = ws2 && (c2 == U'\r' || c2 == U'\n');
  const bool blank1 = lb1 && (one.ends_with(U"\n\n") || one.ends_with(U"\n\r\n"));
  const bool blank2 = lb2 && (two.starts_with(U"\n\n") || two.starts_with(U"\r\n\n") ||
                              two.starts_with(U"\n\r\n") || two.starts_with(U"\r\n\r\n"));
  if (blank1 || blank2) return 5;
  if (lb1 || lb2) return 4;
  if (non_alnum1 && !ws1 && ws2) return 3;
  if (ws1 || ws2) return 2;
  if (non_alnum1 || non_alnum2) return 1;
  return 0;
}

}  // namespace

std::u32string utf8_to_code_points(std::string_view s) {
  U32 out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    }
    bool ok = n != 0 && s.size() - i > n;
    for (std::size_t k = 1; ok && k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t min = n == 1 ? 0x80 : (n == 2 ? 0x800 : 0x10000);
    if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(cp);
      i += n + 1;
    } else {
      out.push_back(0xDC00 + c);  // a stray byte, carried as itself
      ++i;
    }
  }
  return out;
}

void append_code_point_utf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
    out.push_back(static_cast<char>(cp - 0xDC00));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string code_points_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_code_point_utf8(c, out);
  return out;
}

TextDiffs diff_main(std::u32string_view a, std::u32string_view b, bool checklines) {
  if (a == b) {
    if (a.empty()) return {};
    return {{DiffOp::Equal, U32(a)}};
  }
  const std::size_t prefix = common_prefix(a, b);
  const View common_start = a.substr(0, prefix);
  a.remove_prefix(prefix);
  b.remove_prefix(prefix);
  const std::size_t suffix = common_suffix(a, b);
  const View common_end = a.substr(a.size() - suffix);
  a.remove_suffix(suffix);
  b.remove_suffix(suffix);
  TextDiffs diffs = diff_compute(a, b, checklines);
  if (!common_start.empty()) diffs.insert(diffs.begin(), {DiffOp::Equal, U32(common_start)});
  if (!common_end.empty()) diffs.push_back({DiffOp::Equal, U32(common_end)});
  diff_cleanup_merge(diffs);
  return diffs;
}

void diff_cleanup_merge(TextDiffs& diffs) {
  bool changes = true;
  while (changes) {
    changes = false;
    diffs.push_back({DiffOp::Equal, U32()});
    std::size_t pointer = 0;
    std::size_t count_delete = 0;
    std::size_t count_insert = 0;
    U32 text_delete;
    U32 text_insert;
    while (pointer < diffs.size()) {
      switch (diffs[pointer].op) {
        case DiffOp::Insert:
          ++count_insert;
          text_insert += diffs[pointer].text;
          ++pointer;
          break;
        case DiffOp::Delete:
          ++count_delete;
          text_delete += diffs[pointer].text;
          ++pointer;
          break;
        case DiffOp::Equal:
          if (count_delete + count_insert > 1) {
            if (count_delete != 0 && count_insert != 0) {
              std::size_t common = common_prefix(text_insert, text_delete);
              if (common != 0) {
                const std::size_t before = pointer - count_delete - count_insert;
                if (before > 0 && diffs[before - 1].op == DiffOp::Equal) {
                  diffs[before - 1].text += text_insert.substr(0, common);
                } else {
                  diffs.insert(diffs.begin(), {DiffOp::Equal, text_insert.substr(0, common)});
                  ++pointer;
                }
                text_insert.erase(0, common);
                text_delete.erase(0, common);
              }
              common = common_suffix(text_insert, text_delete);
              if (common != 0) {
                diffs[pointer].text =
                    text_insert.substr(text_insert.size() - common) + diffs[pointer].text;
                text_insert.resize(text_insert.size() - common);
                text_delete.resize(text_delete.size() - common);
              }
            }
            pointer -= count_delete + count_insert;
            diffs.erase(
                diffs.begin() + static_cast<std::ptrdiff_t>(pointer),
                diffs.begin() + static_cast<std::ptrdiff_t>(pointer + count_delete + count_insert));
            if (!text_delete.empty()) {
              diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(pointer),
                           {DiffOp::Delete, text_delete});
              ++pointer;
            }
            if (!text_insert.empty()) {
              diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(pointer),
                           {DiffOp::Insert, text_insert});
              ++pointer;
            }
            ++pointer;
          } else if (pointer != 0 && diffs[pointer - 1].op == DiffOp::Equal) {
            diffs[pointer - 1].text += diffs[pointer].text;
            diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer));
          } else {
            ++pointer;
          }
          count_insert = 0;
          count_delete = 0;
          text_delete.clear();
          text_insert.clear();
          break;
      }
    }
    if (!diffs.empty() && diffs.back().text.empty()) diffs.pop_back();

    // Single edits between equalities slide to merge with a neighbouring equality:
    // A<ins>BA</ins>C becomes <ins>AB</ins>AC.
    pointer = 1;
    while (diffs.size() >= 2 && pointer < diffs.size() - 1) {
      TextDiff& prev = diffs[pointer - 1];
      TextDiff& cur = diffs[pointer];
      TextDiff& next = diffs[pointer + 1];
      if (prev.op == DiffOp::Equal && next.op == DiffOp::Equal) {
        if (cur.text.ends_with(prev.text)) {
          cur.text = prev.text + cur.text.substr(0, cur.text.size() - prev.text.size());
          next.text = prev.text + next.text;
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer - 1));
          changes = true;
        } else if (cur.text.starts_with(next.text)) {
          prev.text += next.text;
          cur.text = cur.text.substr(next.text.size()) + next.text;
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer + 1));
          changes = true;
        }
      }
      ++pointer;
    }
  }
}

void diff_cleanup_semantic(TextDiffs& diffs) {
  bool changes = false;
  std::vector<std::size_t> equalities;
  std::optional<U32> last_equality;
  std::ptrdiff_t pointer = 0;
  std::size_t ins1 = 0, del1 = 0, ins2 = 0, del2 = 0;
  while (pointer < static_cast<std::ptrdiff_t>(diffs.size())) {
    const auto p = static_cast<std::size_t>(pointer);
    if (diffs[p].op == DiffOp::Equal) {
      equalities.push_back(p);
      ins1 = ins2;
      del1 = del2;
      ins2 = 0;
      del2 = 0;
      last_equality = diffs[p].text;
    } else {
      if (diffs[p].op == DiffOp::Insert) {
        ins2 += diffs[p].text.size();
      } else {
        del2 += diffs[p].text.size();
      }
      if (last_equality && !last_equality->empty() &&
          last_equality->size() <= std::max(ins1, del1) &&
          last_equality->size() <= std::max(ins2, del2)) {
        const std::size_t e = equalities.back();
        diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(e),
                     TextDiff{DiffOp::Delete, *last_equality});
        diffs[e + 1].op = DiffOp::Insert;
        equalities.pop_back();
        if (!equalities.empty()) equalities.pop_back();
        pointer = equalities.empty() ? -1 : static_cast<std::ptrdiff_t>(equalities.back());
        ins1 = del1 = ins2 = del2 = 0;
        last_equality.reset();
        changes = true;
      }
    }
    ++pointer;
  }
  if (changes) diff_cleanup_merge(diffs);
  diff_cleanup_semantic_lossless(diffs);

  // Overlaps between a deletion and the following insertion become equalities:
  // <del>abcxxx</del><ins>xxxdef</ins> is <del>abc</del>xxx<ins>def</ins>.
  std::size_t q = 1;
  while (q < diffs.size()) {
    if (diffs[q - 1].op == DiffOp::Delete && diffs[q].op == DiffOp::Insert) {
      const U32 deletion = diffs[q - 1].text;
      const U32 insertion = diffs[q].text;
      const std::size_t overlap1 = common_overlap(deletion, insertion);
      const std::size_t overlap2 = common_overlap(insertion, deletion);
      if (overlap1 >= overlap2) {
        if (2 * overlap1 >= deletion.size() || 2 * overlap1 >= insertion.size()) {
          diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(q),
                       {DiffOp::Equal, insertion.substr(0, overlap1)});
          diffs[q - 1].text = deletion.substr(0, deletion.size() - overlap1);
          diffs[q + 1].text = insertion.substr(overlap1);
          ++q;
        }
      } else {
        if (2 * overlap2 >= deletion.size() || 2 * overlap2 >= insertion.size()) {
          diffs.insert(diffs.begin() + static_cast<std::ptrdiff_t>(q),
                       {DiffOp::Equal, deletion.substr(0, overlap2)});
          diffs[q - 1] = {DiffOp::Insert, insertion.substr(0, insertion.size() - overlap2)};
          diffs[q + 1] = {DiffOp::Delete, deletion.substr(overlap2)};
          ++q;
        }
      }
      ++q;
    }
    ++q;
  }
}

void diff_cleanup_semantic_lossless(TextDiffs& diffs) {
  std::size_t pointer = 1;
  while (diffs.size() >= 2 && pointer < diffs.size() - 1) {
    if (diffs[pointer - 1].op == DiffOp::Equal && diffs[pointer + 1].op == DiffOp::Equal) {
      U32 equality1 = diffs[pointer - 1].text;
      U32 edit = diffs[pointer].text;
      U32 equality2 = diffs[pointer + 1].text;
      // First shift the edit as far left as possible.
      const std::size_t offset = common_suffix(equality1, edit);
      if (offset != 0) {
        const U32 common = edit.substr(edit.size() - offset);
        equality1.resize(equality1.size() - offset);
        edit = common + edit.substr(0, edit.size() - offset);
        equality2 = common + equality2;
      }
      // Then step right, keeping the best scoring boundary.
      U32 best1 = equality1;
      U32 best_edit = edit;
      U32 best2 = equality2;
      int best_score = semantic_score(equality1, edit) + semantic_score(edit, equality2);
      while (!edit.empty() && !equality2.empty() && edit.front() == equality2.front()) {
        equality1.push_back(edit.front());
        edit.erase(0, 1);
        edit.push_back(equality2.front());
        equality2.erase(0, 1);
        const int score = semantic_score(equality1, edit) + semantic_score(edit, equality2);
        if (score >= best_score) {  // >= favours the rightmost boundary
          best_score = score;
          best1 = equality1;
          best_edit = edit;
          best2 = equality2;
        }
      }
      if (diffs[pointer - 1].text != best1) {
        if (!best1.empty()) {
          diffs[pointer - 1].text = best1;
        } else {
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer - 1));
          --pointer;
        }
        diffs[pointer].text = best_edit;
        if (!best2.empty()) {
          diffs[pointer + 1].text = best2;
        } else {
          diffs.erase(diffs.begin() + static_cast<std::ptrdiff_t>(pointer + 1));
          --pointer;
        }
      }
    }
    ++pointer;
  }
}

std::u32string diff_text1(const TextDiffs& diffs) {
  U32 out;
  for (const TextDiff& d : diffs) {
    if (d.op != DiffOp::Insert) out += d.text;
  }
  return out;
}

std::u32string diff_text2(const TextDiffs& diffs) {
  U32 out;
  for (const TextDiff& d : diffs) {
    if (d.op != DiffOp::Delete) out += d.text;
  }
  return out;
}

std::size_t diff_levenshtein(const TextDiffs& diffs) {
  std::size_t levenshtein = 0;
  std::size_t insertions = 0;
  std::size_t deletions = 0;
  for (const TextDiff& d : diffs) {
    switch (d.op) {
      case DiffOp::Insert:
        insertions += d.text.size();
        break;
      case DiffOp::Delete:
        deletions += d.text.size();
        break;
      case DiffOp::Equal:
        levenshtein += std::max(insertions, deletions);
        insertions = 0;
        deletions = 0;
        break;
    }
  }
  return levenshtein + std::max(insertions, deletions);
}

std::size_t diff_x_index(const TextDiffs& diffs, std::size_t loc) {
  std::size_t chars1 = 0, chars2 = 0, last1 = 0, last2 = 0;
  std::size_t x = 0;
  for (; x < diffs.size(); ++x) {
    if (diffs[x].op != DiffOp::Insert) chars1 += diffs[x].text.size();
    if (diffs[x].op != DiffOp::Delete) chars2 += diffs[x].text.size();
    if (chars1 > loc) break;
    last1 = chars1;
    last2 = chars2;
  }
  if (x != diffs.size() && diffs[x].op == DiffOp::Delete) return last2;
  return last2 + (loc - last1);
}

}  // namespace mervik::val
