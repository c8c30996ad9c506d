#include "engine/val/duration_text.hpp"

#include <cstdint>

namespace mervik::val {
namespace {

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_blank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_blanks(std::string_view s) noexcept {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<Duration> read_duration_text(std::string_view text) noexcept {
  const std::string_view s = trim_blanks(text);
  if (s.empty() || !is_digit(s.front())) return std::nullopt;
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;
  std::size_t pos = 0;
  while (true) {
    std::uint64_t value = 0;
    while (pos < s.size() && (is_digit(s[pos]) || s[pos] == '_')) {
      if (s[pos] != '_') {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, static_cast<std::uint64_t>(s[pos] - '0'), &value)) {
          return std::nullopt;
        }
      }
      ++pos;
    }
    if (pos >= s.size()) return std::nullopt;  // a number without its unit
    std::uint64_t unit_secs = 0;
    std::uint64_t unit_nanos = 0;
    const std::string_view rest = s.substr(pos);
    if (rest.starts_with("ms")) {
      unit_nanos = 1'000'000;
      pos += 2;
    } else if (rest.starts_with("ns")) {
      unit_nanos = 1;
      pos += 2;
    } else if (rest.starts_with("us")) {
      unit_nanos = 1'000;
      pos += 2;
    } else if (rest.starts_with("\xC2\xB5s")) {
      unit_nanos = 1'000;
      pos += 3;
    } else {
      switch (rest.front()) {
        case 'y':
          unit_secs = Duration::kSecsPerYear;
          break;
        case 'w':
          unit_secs = Duration::kSecsPerWeek;
          break;
        case 'd':
          unit_secs = Duration::kSecsPerDay;
          break;
        case 'h':
          unit_secs = Duration::kSecsPerHour;
          break;
        case 'm':
          unit_secs = Duration::kSecsPerMinute;
          break;
        case 's':
          unit_secs = 1;
          break;
        default:
          return std::nullopt;
      }
      ++pos;
    }
    if (pos < s.size() && is_letter(s[pos])) return std::nullopt;
    if (unit_secs != 0) {
      std::uint64_t part;
      if (__builtin_mul_overflow(value, unit_secs, &part) ||
          __builtin_add_overflow(secs, part, &secs)) {
        return std::nullopt;
      }
    } else {
      const unsigned __int128 total = static_cast<unsigned __int128>(value) * unit_nanos;
      const unsigned __int128 whole = total / Duration::kNanosPerSec;
      if (whole > UINT64_MAX ||
          __builtin_add_overflow(secs, static_cast<std::uint64_t>(whole), &secs)) {
        return std::nullopt;
      }
      nanos += static_cast<std::uint32_t>(total % Duration::kNanosPerSec);
      if (nanos >= Duration::kNanosPerSec) {
        nanos -= Duration::kNanosPerSec;
        if (__builtin_add_overflow(secs, 1, &secs)) return std::nullopt;
      }
    }
    if (pos == s.size()) return Duration{secs, nanos};
    if (!is_digit(s[pos])) return std::nullopt;
  }
}

}  // namespace mervik::val
