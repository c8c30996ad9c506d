#pragma once
// The number operations behind math::fixed and math::clamp. Argument errors are
// InvalidFunctionArguments naming the function.
//
// - `fixed`: a precision below 1 fails ("The second argument must be an integer greater than
//   0."), one above the generation allocation limit too ("The second argument must not exceed
//   {limit}."). An Int is returned as it is; a Float is rounded to that many fraction digits
//   from its exact binary value (ties to even) and read back; a Decimal is rounded (ties to
//   even) when it has more fraction digits, else returned as it is.
// - `clamp`: min above max (number order) fails ("Lowerbound for clamp must be smaller than the
//   upperbound"). Three Ints clamp as Ints; a Decimal number clamps as decimals (bounds
//   converted) unless a bound has no decimal form (NaN, an infinity, beyond the decimal range);
//   anything else as floats, a NaN number staying NaN and a NaN bound never applying.

#include <cstdint>
#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/number.hpp"

namespace mervik::val {

std::expected<Number, Error> fixed(const Number& n, std::int64_t precision);
std::expected<Number, Error> clamp(const Number& n, const Number& min, const Number& max);

}  // namespace mervik::val
