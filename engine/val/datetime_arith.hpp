#pragma once
// Moving datetimes by durations and measuring between them, with range checks.
//
// - `try_add_duration`: the datetime a duration later. The duration must fit 2^63 - 1
//   milliseconds and the result the datetime range; otherwise ArithmeticOverflow with the detail
//   "{duration} + {datetime}". Days are 86,400 s: inside a leap second a duration that stays in
//   it moves within it, any other leaves the leap second uncounted.
// - `try_sub_duration`: the datetime a duration earlier, under the same limits; failures are
//   ArithmeticNegativeOverflow with the detail "{duration} - {datetime}".
// - `try_sub_datetime`: the span from `right` to `left`; an earlier `left`, by even a
//   nanosecond, fails with ArithmeticNegativeOverflow "{left} - {right}".
// Durations read in their unit text ("1w2d"), datetimes in RFC 3339.

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/datetime.hpp"
#include "engine/val/duration.hpp"

namespace mervik::val {

std::expected<Datetime, Error> try_add_duration(const Duration& d, const Datetime& dt);
std::expected<Datetime, Error> try_sub_duration(const Duration& d, const Datetime& dt);
std::expected<Duration, Error> try_sub_datetime(const Datetime& left, const Datetime& right);

// Whether a duration fits the signed span of 2^63 - 1 milliseconds that datetimes move by.
bool fits_signed_span(const Duration& d) noexcept;

}  // namespace mervik::val
