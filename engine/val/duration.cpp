#include "engine/val/duration.hpp"

#include <fmt/format.h>

namespace mervik::val {

std::optional<Duration> Duration::make(std::uint64_t secs, std::uint64_t nanos) noexcept {
  std::uint64_t s;
  if (__builtin_add_overflow(secs, nanos / kNanosPerSec, &s)) return std::nullopt;
  return Duration{s, static_cast<std::uint32_t>(nanos % kNanosPerSec)};
}

std::optional<Duration> Duration::checked_add(const Duration& rhs) const noexcept {
  std::uint64_t s;
  if (__builtin_add_overflow(secs, rhs.secs, &s)) return std::nullopt;
  std::uint32_t n = nanos + rhs.nanos;
  if (n >= kNanosPerSec) {
    n -= kNanosPerSec;
    if (__builtin_add_overflow(s, 1, &s)) return std::nullopt;
  }
  return Duration{s, n};
}

std::optional<Duration> Duration::checked_sub(const Duration& rhs) const noexcept {
  std::uint64_t s;
  if (__builtin_sub_overflow(secs, rhs.secs, &s)) return std::nullopt;
  std::uint32_t n;
  if (nanos >= rhs.nanos) {
    n = nanos - rhs.nanos;
  } else {
    if (s == 0) return std::nullopt;
    --s;
    n = nanos + kNanosPerSec - rhs.nanos;
  }
  return Duration{s, n};
}

std::optional<Duration> Duration::checked_mul(std::uint64_t factor) const noexcept {
  const unsigned __int128 total = as_nanos() * factor;
  if (factor != 0 && total / factor != as_nanos()) return std::nullopt;
  const unsigned __int128 s = total / kNanosPerSec;
  if (s > UINT64_MAX) return std::nullopt;
  return Duration{static_cast<std::uint64_t>(s), static_cast<std::uint32_t>(total % kNanosPerSec)};
}

void Duration::append_to(std::string& out) const {
  if (is_zero()) {
    out += "0ns";
    return;
  }
  std::uint64_t rest = secs;
  const std::uint64_t years = rest / kSecsPerYear;
  rest %= kSecsPerYear;
  const std::uint64_t weeks = rest / kSecsPerWeek;
  rest %= kSecsPerWeek;
  const std::uint64_t days = rest / kSecsPerDay;
  rest %= kSecsPerDay;
  const std::uint64_t hours = rest / kSecsPerHour;
  rest %= kSecsPerHour;
  const std::uint64_t minutes = rest / kSecsPerMinute;
  const std::uint64_t seconds = rest % kSecsPerMinute;
  const std::uint64_t ms = nanos / 1'000'000;
  const std::uint64_t us = nanos / 1'000 % 1'000;
  const std::uint64_t ns = nanos % 1'000;
  auto part = [&out](std::uint64_t n, std::string_view unit) {
    if (n != 0) fmt::format_to(std::back_inserter(out), "{}{}", n, unit);
  };
  part(years, "y");
  part(weeks, "w");
  part(days, "d");
  part(hours, "h");
  part(minutes, "m");
  part(seconds, "s");
  part(ms, "ms");
  part(us, "\u00b5s");
  part(ns, "ns");
}

std::string Duration::to_string() const {
  std::string s;
  append_to(s);
  return s;
}

}  // namespace mervik::val
