#pragma once
// A public UTC instant: seconds since 1970-01-01T00:00:00Z and nanoseconds within the second.
// A nanosecond count from 1,000,000,000 to 1,999,999,999 marks a leap second and is only held
// on the last second of a minute. Years from -262143 to 262142 are representable.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>

namespace mervik::types {

class Datetime {
 public:
  // 1970-01-01T00:00:00Z.
  Datetime() = default;

  std::int64_t timestamp() const { return seconds_; }
  std::uint32_t nanos() const { return nanos_; }

  // Appends the RFC 3339 text: four-digit years (a sign and at least four digits outside
  // 0..9999), a fraction of 3, 6 or 9 digits only when needed, "Z"; a leap second as second 60.
  void append_rfc3339(std::string& out) const;
  std::string to_rfc3339() const;

  // Chronological order (a leap second lies between second 59 and the next minute).
  friend bool operator==(const Datetime&, const Datetime&) = default;
  friend auto operator<=>(const Datetime&, const Datetime&) = default;

 private:
  friend std::expected<Datetime, std::string> datetime_from_timestamp(std::int64_t, std::uint32_t);
  Datetime(std::int64_t seconds, std::uint32_t nanos) : seconds_(seconds), nanos_(nanos) {}

  std::int64_t seconds_ = 0;
  std::uint32_t nanos_ = 0;
};

// Builds a datetime from Unix seconds and nanoseconds. Fails with "Invalid timestamp: {s}, {ns}"
// when the day is out of range, the nanoseconds exceed 1,999,999,999, or a leap second falls on
// a second other than the 59th of its minute.
std::expected<Datetime, std::string> datetime_from_timestamp(std::int64_t seconds,
                                                             std::uint32_t nanos);

}  // namespace mervik::types
