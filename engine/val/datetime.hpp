#pragma once
// Datetime: an instant in UTC with nanosecond precision, held as whole seconds since
// 1970-01-01T00:00:00Z (rounded toward minus infinity) and nanoseconds.
//
// Range: proleptic Gregorian years -262143 to 262142. Nanoseconds are below 1,000,000,000,
// except during a leap second: up to 1,999,999,999 at a second of the day that leaves 59 when
// divided by 60. Ordering is chronological (seconds, then nanoseconds, which places a leap
// second between its :59 and the next minute).

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/val/duration.hpp"

namespace mervik::val {

class Datetime {
 public:
  static constexpr std::int32_t kMinYear = -262143;
  static constexpr std::int32_t kMaxYear = 262142;

  // Calendar fields of an instant in UTC.
  struct Civil {
    std::int32_t year = 1970;
    std::uint32_t month = 1;   // 1..12
    std::uint32_t day = 1;     // 1..31
    std::uint32_t hour = 0;    // 0..23
    std::uint32_t minute = 0;  // 0..59
    std::uint32_t second = 0;  // 0..59 (a leap second is second 59 with nanos >= 1e9)
    std::uint32_t nanos = 0;   // 0..1,999,999,999
  };

  // 1970-01-01T00:00:00Z.
  constexpr Datetime() noexcept = default;

  // Nothing outside the range, or for nanoseconds that are not a valid (leap) fraction.
  static std::optional<Datetime> from_timestamp(std::int64_t secs, std::uint32_t nanos) noexcept;
  static std::optional<Datetime> from_civil(const Civil& civil) noexcept;
  static Datetime min() noexcept;  // -262143-01-01T00:00:00Z
  static Datetime max() noexcept;  // +262142-12-31T23:59:59.999999999Z
  // The system clock, truncated to nanoseconds.
  static Datetime now() noexcept;

  std::int64_t timestamp() const noexcept { return secs_; }
  std::uint32_t nanos() const noexcept { return nanos_; }
  // Nanoseconds since the epoch as a 128-bit count (a leap second counts its extra second).
  __int128 timestamp_nanos() const noexcept {
    return static_cast<__int128>(secs_) * 1'000'000'000 + nanos_;
  }
  Civil to_civil() const noexcept;

  // Moves by a duration; nothing when the result leaves the range.
  std::optional<Datetime> checked_add(const Duration& d) const noexcept;
  std::optional<Datetime> checked_sub(const Duration& d) const noexcept;
  // The span from `earlier` to this instant; nothing when `earlier` is later.
  std::optional<Duration> duration_since(const Datetime& earlier) const noexcept;

  // "2024-05-01T10:00:00.250Z": the fraction only when the nanoseconds are not zero, with 3, 6
  // or 9 digits (the fewest of those that hold it exactly); a year outside 0..9999 as its sign
  // and at least four digits ("+10000", "-0001"); a leap second as second 60.
  std::string to_rfc3339() const;
  void append_rfc3339(std::string& out) const;
  // Any RFC 3339 date-time: "T", "t" or a space between date and time, a fraction of any length
  // (digits after the ninth are dropped), "Z", "z" or a "+hh:mm"/"-hh:mm" offset, second 60 as
  // a leap second; converted to UTC. Also reads the signed years `to_rfc3339` writes.
  static std::optional<Datetime> parse_rfc3339(std::string_view text) noexcept;

  friend constexpr bool operator==(const Datetime&, const Datetime&) = default;
  friend constexpr std::strong_ordering operator<=>(const Datetime&, const Datetime&) = default;

 private:
  constexpr Datetime(std::int64_t secs, std::uint32_t nanos) noexcept
      : secs_(secs), nanos_(nanos) {}
  std::int64_t secs_ = 0;
  std::uint32_t nanos_ = 0;
};

}  // namespace mervik::val
