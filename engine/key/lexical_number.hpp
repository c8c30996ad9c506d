#pragma once
// The lexical form of a number: bytes whose unsigned order is numeric order across integers,
// floats and decimals. A number is first brought to a sign, a 128-bit coefficient C and a power of
// ten E (value = C x 10^E), or to one of NaN, +infinity and -infinity.
//
// Byte layout: a class byte (-inf 0x20, negative 0x40, zero 0x80, positive 0xA0, +inf 0xC0,
// NaN 0xFF); for a non-zero finite number two exponent bytes and the digits of C two per byte
// (each half digit + 1; an odd last digit has a zero low half, an even count ends with 0x0F);
// negative numbers complement exponent and digit halves; always a final 0x00.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/key/key_bytes.hpp"
#include "engine/val/decimal.hpp"

namespace mervik::key {

enum class NumberClass : std::uint8_t { NegInfinity, Negative, Zero, Positive, PosInfinity, NaN };

// A number in decimal shape, as written.
struct DecimalShape {
  NumberClass cls = NumberClass::Zero;
  unsigned __int128 coefficient = 0;  // non-zero for Negative and Positive
  std::int32_t exponent = 0;
};

DecimalShape decimal_shape_of_i64(std::int64_t value) noexcept;
// Exact for every float whose decimal coefficient fits in 128 bits; otherwise the coefficient
// keeps as many leading digits as fit, rounded half away from zero.
DecimalShape decimal_shape_of_f64(double value);
DecimalShape decimal_shape_of_decimal(const val::Decimal& value) noexcept;

// Appends the lexical bytes, final 0x00 included.
void encode_lexical_number(const DecimalShape& shape, Key& out);

// A number read back from its lexical bytes. Digits are kept as text, so hostile input with an
// arbitrary digit count reads without overflow.
struct LexicalNumber {
  NumberClass cls = NumberClass::Zero;
  std::string digits;  // most significant first, no leading zero; empty unless finite non-zero
  std::int32_t exponent = 0;  // value = digits x 10^exponent

  bool negative() const noexcept { return cls == NumberClass::Negative; }
  // The value when it is a whole number within the signed 64-bit range.
  std::optional<std::int64_t> to_i64() const;
  // The value when a Decimal holds it exactly (coefficient below 2^96, scale up to 28).
  std::optional<val::Decimal> to_decimal() const;
  // The nearest float; NaN and the infinities as such, zero as +0.0. Magnitudes beyond the
  // float range give an infinity or a zero.
  double to_f64() const;
};

// Reads lexical bytes (everything after the end of the digits is ignored). Any malformed byte
// gives InvalidFormat.
KeyResult<LexicalNumber> decode_lexical_number(KeyView bytes);

}  // namespace mervik::key
