#pragma once
// Reading a whole text as a duration literal of the query language: parts of ASCII digits ("_"
// allowed after the first digit) each followed by a unit y, w, d, h, m, s, ms, us, µs or ns, in
// any order and repeated ("1h30m", "1s1h1s"), nothing else but surrounding blanks. A letter right
// behind a unit, digits beyond 64 bits and a total beyond 2^64 - 1 seconds are refused.
//
// Used by the casts, which discard the reason of a refusal; the parser's own duration literal
// reports the reason with its syntax errors.

#include <optional>
#include <string_view>

#include "engine/val/duration.hpp"

namespace mervik::val {

std::optional<Duration> read_duration_text(std::string_view text) noexcept;

}  // namespace mervik::val
