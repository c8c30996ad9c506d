#pragma once
// The public number: a signed 64-bit integer, a double or a 128-bit decimal, in this order.
// Its order and equality are the engine's number order across the three kinds.

#include <compare>
#include <cstdint>
#include <variant>

#include "engine/val/decimal.hpp"

namespace mervik::types {

using Decimal = mervik::val::Decimal;

struct PublicNumber {
  std::variant<std::int64_t, double, Decimal> inner;

  static PublicNumber from_int(std::int64_t v) { return PublicNumber{v}; }
  static PublicNumber from_float(double v) { return PublicNumber{v}; }
  static PublicNumber from_decimal(Decimal v) { return PublicNumber{v}; }

  bool is_int() const { return inner.index() == 0; }
  bool is_float() const { return inner.index() == 1; }
  bool is_decimal() const { return inner.index() == 2; }
};

// Total order across the kinds: an integer against a float compares exactly (a NaN or infinite
// float by its sign); decimals by value (against floats exactly); two floats numerically with
// -0 equal to 0, NaNs beyond the infinities by their sign.
std::weak_ordering cmp(const PublicNumber& a, const PublicNumber& b);

// Integers and decimals exactly across kinds; two floats when their bits are the same or both
// are zeros; other mixes when `cmp` finds them equal.
bool eq(const PublicNumber& a, const PublicNumber& b);

// The nearest double.
double to_f64(const PublicNumber& n);

}  // namespace mervik::types
