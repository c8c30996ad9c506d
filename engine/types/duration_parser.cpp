#include "engine/types/duration_parser.hpp"

#include <fmt/format.h>

#include <limits>

namespace mervik::types {
namespace {

constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point starting at `pos` and its length; malformed bytes count as one non-space unit.
std::pair<char32_t, std::size_t> decode_at(std::string_view s, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  std::size_t len = b0 < 0x80           ? 1
                    : (b0 >> 5) == 0x6  ? 2
                    : (b0 >> 4) == 0xE  ? 3
                    : (b0 >> 3) == 0x1E ? 4
                                        : 0;
  if (len == 0 || pos + len > s.size()) return {0xFFFD, 1};
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (b & 0x3F);
  }
  return {c, len};
}

std::string_view trim_white_space(std::string_view s) {
  while (!s.empty()) {
    auto [c, len] = decode_at(s, 0);
    if (!is_white_space(c)) break;
    s.remove_prefix(len);
  }
  while (!s.empty()) {
    // Step back to the start of the last code point.
    std::size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 &&
           s.size() - start < 4) {
      --start;
    }
    auto [c, len] = decode_at(s, start);
    if (start + len != s.size() || !is_white_space(c)) break;
    s.remove_suffix(len);
  }
  return s;
}

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) {
  return a > kU64Max - b ? kU64Max : a + b;
}
std::uint64_t sat_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kU64Max / b ? kU64Max : a * b;
}

}  // namespace

std::expected<Duration, std::string> parse_duration_text(std::string_view text) {
  const std::string_view s = trim_white_space(text);
  if (s == "0ns" || s == "0") return Duration{};
  if (s.empty())
    return std::unexpected(fmt::format("Invalid duration string: {}, empty string", text));

  std::uint64_t secs = 0;
  std::uint64_t nanos = 0;  // accumulated below one second per segment, saturating at u32 max
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t digits_start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (pos == digits_start) {
      return std::unexpected(fmt::format("Invalid duration string: {}, empty characters", text));
    }
    std::uint64_t n = 0;
    for (std::size_t i = digits_start; i < pos; ++i) {
      const auto d = static_cast<std::uint64_t>(s[i] - '0');
      if (n > (kU64Max - d) / 10) {
        return std::unexpected(fmt::format(
            "Invalid duration string: {}, failed to parse value: number too large to fit in "
            "target type",
            text));
      }
      n = n * 10 + d;
    }
    const std::string_view rest = s.substr(pos);
    std::uint64_t unit_secs = 0;
    std::uint64_t unit_nanos = 0;
    std::size_t unit_len = 0;
    if (rest.starts_with("ms")) {
      unit_nanos = 1'000'000, unit_len = 2;
    } else if (rest.starts_with("us")) {
      unit_nanos = 1'000, unit_len = 2;
    } else if (rest.starts_with("\u00b5s")) {
      unit_nanos = 1'000, unit_len = 3;
    } else if (rest.starts_with("ns")) {
      unit_nanos = 1, unit_len = 2;
    } else if (!rest.empty()) {
      switch (rest.front()) {
        case 'y':
          unit_secs = 31'536'000, unit_len = 1;
          break;
        case 'w':
          unit_secs = 604'800, unit_len = 1;
          break;
        case 'd':
          unit_secs = 86'400, unit_len = 1;
          break;
        case 'h':
          unit_secs = 3'600, unit_len = 1;
          break;
        case 'm':
          unit_secs = 60, unit_len = 1;
          break;
        case 's':
          unit_secs = 1, unit_len = 1;
          break;
        default:
          break;
      }
    }
    if (unit_len == 0) {
      return std::unexpected(
          fmt::format("Invalid duration string: {}, unexpected remainder: {}", text, rest));
    }
    if (unit_secs != 0) {
      secs = sat_add(secs, sat_mul(n, unit_secs));
    } else {
      const std::uint64_t ns = sat_mul(n, unit_nanos);
      secs = sat_add(secs, ns / 1'000'000'000);
      nanos = std::min(nanos + ns % 1'000'000'000, kU32Max);
    }
    pos += unit_len;
  }
  secs = sat_add(secs, nanos / 1'000'000'000);
  return Duration{secs, static_cast<std::uint32_t>(nanos % 1'000'000'000)};
}

std::optional<Duration> duration_from_parts(std::uint64_t secs, std::uint32_t nanos) {
  if (nanos < 1'000'000'000u) return Duration{secs, nanos};
  const std::uint64_t carry = nanos / 1'000'000'000u;
  if (secs > kU64Max - carry) return std::nullopt;
  return Duration{secs + carry, nanos % 1'000'000'000u};
}

}  // namespace mervik::types
