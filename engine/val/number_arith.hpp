#pragma once
// Number arithmetic with one promotion rule: Int with Int stays Int, a Float on either side
// gives a Float, a Decimal on either side gives a Decimal (an Int converts exactly, a Float by
// its shortest round-trip text). No operation reaches undefined behaviour.
//
// - `try_add`, `try_sub`: an Int result beyond 64 bits fails with TryAdd / TrySub naming both
//   integers; a Decimal result beyond the decimal range fails naming the decimals' plain texts
//   (both Decimals) or both operands' query texts (a mixed pair: "1.5f", "2dec").
// - `add`: the sum where no error can be reported (aggregates): an Int sum beyond 64 bits gives
//   the exact Decimal sum, a Decimal sum beyond the decimal range the Float sum.
// - `mul`, `div`: Int×Int overflow, a zero Int or Decimal divisor, MIN / -1 and a Decimal result
//   beyond range fail with TryMul / TryDiv (texts as for `try_add`); Int ÷ Int truncates; Float
//   division follows IEEE (a zero divisor gives an infinity or NaN).
// - `pow`: Int^Int exactly (base -1, 0 and 1 for any exponent; otherwise an exponent within
//   0..2^32-1 and a result within 64 bits), Float powers for a Float on either side or an Int
//   base with a non-Int exponent, Decimal powers for a Decimal base; failures are TryPow with
//   the operands' plain texts.
//
// Wherever a Float without a decimal form (NaN, an infinity, a magnitude beyond the decimal
// range) meets a Decimal, the operation is done in floats: NaN + 2dec is NaN, not 2dec.

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/number.hpp"

namespace mervik::val {

std::expected<Number, Error> try_add(const Number& a, const Number& b);
Number add(const Number& a, const Number& b);
std::expected<Number, Error> try_sub(const Number& a, const Number& b);
std::expected<Number, Error> mul(const Number& a, const Number& b);
std::expected<Number, Error> div(const Number& a, const Number& b);
std::expected<Number, Error> pow(const Number& base, const Number& exponent);

}  // namespace mervik::val
