#pragma once
// Duration: a non-negative span of time, whole seconds (unsigned 64-bit) and nanoseconds
// (below 1,000,000,000 once built). Arithmetic is checked: nothing on overflow or underflow.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace mervik::val {

struct Duration {
  static constexpr std::uint32_t kNanosPerSec = 1'000'000'000;
  static constexpr std::uint64_t kSecsPerMinute = 60;
  static constexpr std::uint64_t kSecsPerHour = 3'600;
  static constexpr std::uint64_t kSecsPerDay = 86'400;
  static constexpr std::uint64_t kSecsPerWeek = 604'800;
  static constexpr std::uint64_t kSecsPerYear = 31'536'000;  // 365 days

  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;

  // Normalises `nanos` above a second into the seconds; nothing when the seconds overflow.
  static std::optional<Duration> make(std::uint64_t secs, std::uint64_t nanos) noexcept;
  static constexpr Duration from_secs(std::uint64_t s) noexcept { return {s, 0}; }
  static constexpr Duration from_millis(std::uint64_t ms) noexcept {
    return {ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1'000'000U};
  }
  static constexpr Duration from_micros(std::uint64_t us) noexcept {
    return {us / 1'000'000, static_cast<std::uint32_t>(us % 1'000'000) * 1'000U};
  }
  static constexpr Duration from_nanos(std::uint64_t ns) noexcept {
    return {ns / kNanosPerSec, static_cast<std::uint32_t>(ns % kNanosPerSec)};
  }
  static constexpr Duration max() noexcept { return {UINT64_MAX, kNanosPerSec - 1}; }

  constexpr bool is_zero() const noexcept { return secs == 0 && nanos == 0; }
  constexpr unsigned __int128 as_nanos() const noexcept {
    return static_cast<unsigned __int128>(secs) * kNanosPerSec + nanos;
  }
  constexpr unsigned __int128 as_micros() const noexcept { return as_nanos() / 1'000; }
  constexpr unsigned __int128 as_millis() const noexcept { return as_nanos() / 1'000'000; }

  std::optional<Duration> checked_add(const Duration& rhs) const noexcept;
  std::optional<Duration> checked_sub(const Duration& rhs) const noexcept;
  // Multiplies by a whole factor; nothing on overflow.
  std::optional<Duration> checked_mul(std::uint64_t factor) const noexcept;

  // Unit groups from the largest down, each only when not zero: years (365 days), weeks, days,
  // hours, minutes, seconds, then ms, µs, ns from the nanoseconds: "1w2d", "1d1h1m1s500ms";
  // the zero duration is "0ns".
  std::string to_string() const;
  void append_to(std::string& out) const;
  // Query text: the same unit text.
  void fmt_sql(std::string& out) const { append_to(out); }

  friend constexpr bool operator==(const Duration&, const Duration&) = default;
  friend constexpr std::strong_ordering operator<=>(const Duration&, const Duration&) = default;
};

}  // namespace mervik::val
