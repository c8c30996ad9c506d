#pragma once
// Durations from client text and from a (seconds, nanoseconds) pair.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "engine/types/duration.hpp"

namespace mervik::types {

// Reads segments of ASCII digits each followed by a unit (y w d h m s ms us µs ns), Unicode
// white space ignored at both ends; "0" and "0ns" are zero. Sums saturate at the largest
// duration. Errors name the whole input: "Invalid duration string: {}, empty string",
// "..., empty characters", "..., failed to parse value: number too large to fit in target
// type", "..., unexpected remainder: {rest}".
std::expected<Duration, std::string> parse_duration_text(std::string_view text);

// Carries whole seconds out of the nanoseconds; nothing when the seconds would overflow.
std::optional<Duration> duration_from_parts(std::uint64_t secs, std::uint32_t nanos);

}  // namespace mervik::types
