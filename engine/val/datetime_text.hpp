#pragma once
// Reading a text as a datetime of the query language: an optional sign, a year of 4 to 6 digits,
// "-", a two-digit month, "-", a two-digit day; then either the end (midnight UTC) or "T", "t"
// or a blank, hh:mm:ss, an optional fraction of at least one digit (the first nine count, each
// further digit of 5 or more adds a nanosecond), and a zone: "Z", "z" or "+hh:mm" / "-hh:mm".
// Second 59 may carry a leap-second fraction of up to 2 s. Text after the zone is not examined.
// Dates outside the calendar or the Datetime range are refused.

#include <optional>
#include <string_view>

#include "engine/val/datetime.hpp"

namespace mervik::val {

std::optional<Datetime> parse_datetime_text(std::string_view text) noexcept;

}  // namespace mervik::val
