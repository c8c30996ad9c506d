#include "engine/val/datetime.hpp"

#include <fmt/format.h>

namespace mervik::val {
namespace {

constexpr std::int64_t kSecsPerDay = 86'400;
constexpr std::uint32_t kNanosPerSec = 1'000'000'000;

// Days since 1970-01-01 of a proleptic Gregorian date (valid far beyond the supported years).
constexpr std::int64_t days_from_civil(std::int64_t y, std::uint32_t m, std::uint32_t d) noexcept {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (m + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

struct Ymd {
  std::int64_t y;
  std::uint32_t m;
  std::uint32_t d;
};

constexpr Ymd civil_from_days(std::int64_t z) noexcept {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<std::uint32_t>(doy - (153 * mp + 2) / 5 + 1);
  const auto m = static_cast<std::uint32_t>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2 ? 1 : 0), m, d};
}

constexpr bool is_leap_year(std::int64_t y) noexcept {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr std::uint32_t days_in_month(std::int64_t y, std::uint32_t m) noexcept {
  constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

constexpr std::int64_t kMinSecs = days_from_civil(Datetime::kMinYear, 1, 1) * kSecsPerDay;
constexpr std::int64_t kMaxSecs =
    days_from_civil(Datetime::kMaxYear, 12, 31) * kSecsPerDay + 86'399;

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
  return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) noexcept {
  return a - floor_div(a, b) * b;
}

// Reads exactly `n` ASCII digits at `pos`.
bool read_digits(std::string_view s, std::size_t& pos, std::size_t n, std::uint32_t& out) noexcept {
  if (pos + n > s.size()) return false;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint32_t>(c - '0');
  }
  pos += n;
  out = v;
  return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) noexcept {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<Datetime> Datetime::from_timestamp(std::int64_t secs, std::uint32_t nanos) noexcept {
  if (secs < kMinSecs || secs > kMaxSecs) return std::nullopt;
  if (nanos >= 2 * kNanosPerSec) return std::nullopt;
  if (nanos >= kNanosPerSec && floor_mod(secs, 60) != 59) return std::nullopt;
  return Datetime(secs, nanos);
}

std::optional<Datetime> Datetime::from_civil(const Civil& c) noexcept {
  if (c.year < kMinYear || c.year > kMaxYear) return std::nullopt;
  if (c.month < 1 || c.month > 12) return std::nullopt;
  if (c.day < 1 || c.day > days_in_month(c.year, c.month)) return std::nullopt;
  if (c.hour > 23 || c.minute > 59 || c.second > 59) return std::nullopt;
  const std::int64_t secs = days_from_civil(c.year, c.month, c.day) * kSecsPerDay + c.hour * 3600 +
                            c.minute * 60 + c.second;
  return from_timestamp(secs, c.nanos);
}

Datetime Datetime::min() noexcept {
  return Datetime(kMinSecs, 0);
}
Datetime Datetime::max() noexcept {
  return Datetime(kMaxSecs, kNanosPerSec - 1);
}

Datetime Datetime::now() noexcept {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return Datetime(floor_div(ns, kNanosPerSec),
                  static_cast<std::uint32_t>(floor_mod(ns, kNanosPerSec)));
}

Datetime::Civil Datetime::to_civil() const noexcept {
  const std::int64_t days = floor_div(secs_, kSecsPerDay);
  const std::int64_t sod = secs_ - days * kSecsPerDay;
  const Ymd ymd = civil_from_days(days);
  Civil c;
  c.year = static_cast<std::int32_t>(ymd.y);
  c.month = ymd.m;
  c.day = ymd.d;
  c.hour = static_cast<std::uint32_t>(sod / 3600);
  c.minute = static_cast<std::uint32_t>(sod / 60 % 60);
  c.second = static_cast<std::uint32_t>(sod % 60);
  c.nanos = nanos_;
  return c;
}

std::optional<Datetime> Datetime::checked_add(const Duration& d) const noexcept {
  const __int128 total = timestamp_nanos() + static_cast<__int128>(d.as_nanos());
  __int128 fs = total / kNanosPerSec;  // total may be negative: floored below
  __int128 rem = total - fs * kNanosPerSec;
  if (rem < 0) {
    rem += kNanosPerSec;
    --fs;
  }
  if (fs < kMinSecs || fs > kMaxSecs) return std::nullopt;
  return Datetime(static_cast<std::int64_t>(fs), static_cast<std::uint32_t>(rem));
}

std::optional<Datetime> Datetime::checked_sub(const Duration& d) const noexcept {
  const __int128 total = timestamp_nanos() - static_cast<__int128>(d.as_nanos());
  __int128 fs = total / kNanosPerSec;
  __int128 rem = total - fs * kNanosPerSec;
  if (rem < 0) {
    rem += kNanosPerSec;
    --fs;
  }
  if (fs < kMinSecs || fs > kMaxSecs) return std::nullopt;
  return Datetime(static_cast<std::int64_t>(fs), static_cast<std::uint32_t>(rem));
}

std::optional<Duration> Datetime::duration_since(const Datetime& earlier) const noexcept {
  const __int128 diff = timestamp_nanos() - earlier.timestamp_nanos();
  if (diff < 0) return std::nullopt;
  const __int128 s = diff / kNanosPerSec;
  return Duration{static_cast<std::uint64_t>(s), static_cast<std::uint32_t>(diff % kNanosPerSec)};
}

void Datetime::append_rfc3339(std::string& out) const {
  const Civil c = to_civil();
  auto it = std::back_inserter(out);
  if (c.year >= 0 && c.year <= 9999) {
    fmt::format_to(it, "{:04}", c.year);
  } else {
    fmt::format_to(it, "{}{:04}", c.year < 0 ? '-' : '+',
                   c.year < 0 ? -static_cast<std::int64_t>(c.year) : c.year);
  }
  std::uint32_t second = c.second;
  std::uint32_t ns = c.nanos;
  if (ns >= kNanosPerSec) {
    second = 60;
    ns -= kNanosPerSec;
  }
  fmt::format_to(it, "-{:02}-{:02}T{:02}:{:02}:{:02}", c.month, c.day, c.hour, c.minute, second);
  if (ns != 0) {
    if (ns % 1'000'000 == 0) {
      fmt::format_to(it, ".{:03}", ns / 1'000'000);
    } else if (ns % 1'000 == 0) {
      fmt::format_to(it, ".{:06}", ns / 1'000);
    } else {
      fmt::format_to(it, ".{:09}", ns);
    }
  }
  out.push_back('Z');
}

std::string Datetime::to_rfc3339() const {
  std::string s;
  append_rfc3339(s);
  return s;
}

std::optional<Datetime> Datetime::parse_rfc3339(std::string_view s) noexcept {
  std::size_t pos = 0;
  std::int64_t year = 0;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    const bool neg = s[0] == '-';
    ++pos;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 7) {
      year = year * 10 + (s[pos] - '0');
      ++pos;
    }
    if (pos - start < 4) return std::nullopt;
    if (neg) year = -year;
  } else {
    std::uint32_t y;
    if (!read_digits(s, pos, 4, y)) return std::nullopt;
    year = y;
  }
  std::uint32_t month, day, hour, minute, second;
  if (!expect(s, pos, '-') || !read_digits(s, pos, 2, month) || !expect(s, pos, '-') ||
      !read_digits(s, pos, 2, day)) {
    return std::nullopt;
  }
  if (pos >= s.size() || (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')) return std::nullopt;
  ++pos;
  if (!read_digits(s, pos, 2, hour) || !expect(s, pos, ':') || !read_digits(s, pos, 2, minute) ||
      !expect(s, pos, ':') || !read_digits(s, pos, 2, second)) {
    return std::nullopt;
  }
  std::uint32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::size_t digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (digits < 9) nanos = nanos * 10 + static_cast<std::uint32_t>(s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (std::size_t i = digits; i < 9; ++i) nanos *= 10;
  }
  std::int64_t offset = 0;
  if (pos >= s.size()) return std::nullopt;
  if (s[pos] == 'Z' || s[pos] == 'z') {
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    const bool neg = s[pos] == '-';
    ++pos;
    std::uint32_t oh, om;
    if (!read_digits(s, pos, 2, oh) || !expect(s, pos, ':') || !read_digits(s, pos, 2, om)) {
      return std::nullopt;
    }
    if (oh > 23 || om > 59) return std::nullopt;
    offset = static_cast<std::int64_t>(oh * 3600 + om * 60) * (neg ? -1 : 1);
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || year < -1'000'000 || year > 1'000'000 ||
      day > days_in_month(year, month) || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  if (second == 60) {
    second = 59;
    nanos += kNanosPerSec;
  }
  const std::int64_t local =
      days_from_civil(year, month, day) * kSecsPerDay + hour * 3600 + minute * 60 + second;
  return from_timestamp(local - offset, nanos);
}

}  // namespace mervik::val
