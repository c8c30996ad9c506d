#pragma once
// The engine's 128-bit decimal number: a 96-bit unsigned mantissa, a sign and a scale of 0 to 28
// fraction digits. The value is mantissa / 10^scale, negated when the sign is set.
//
// Contract:
// - Values are immutable and trivially copyable (16 bytes). Every operation is thread-safe.
// - Arithmetic is exact when the exact result fits. A result with more than 28 fraction digits,
//   or whose mantissa needs more than 96 bits while it still has fraction digits, is rounded
//   (halves to even) to fewer fraction digits. Only when the integral part itself does not fit
//   does an operation fail, with `DecimalError::Overflow`. Nothing wraps.
// - The scale is kept as written: 1.50 has scale 2 and prints "1.50". Equality, ordering and
//   hashing go by numeric value, so 1.5 == 1.50 and -0 == 0.
// - Zero may carry a sign (parsed "-0", a negative-zero float, `neg` of zero). Arithmetic results
//   that are zero, and the integral roundings, give a zero without sign.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mervik::val {

enum class DecimalError : std::uint8_t {
  Empty,             // parsing an empty text
  NoDigits,          // a text without any digit, such as "-" or "."
  InvalidCharacter,  // a character that does not belong to a decimal text
  MultiplePoints,    // more than one decimal point
  InvalidExponent,   // scientific notation without a valid exponent
  Overflow,          // the integral part does not fit in 96 bits
  Inexact,           // exact parsing or conversion would have to round
  DivisionByZero,
  ScaleTooLarge,  // a scale above 28 in parts or bytes
  UnknownFlags,   // flag bits other than the scale and the sign
  InvalidLength,  // byte form that is not 16 bytes
  NotFinite,      // a NaN or infinite float
  NoResult,       // a power or root without a real decimal result
};

// The display text of an error, e.g. "Invalid decimal: empty".
std::string_view decimal_error_message(DecimalError error);

// How to round away fraction digits.
enum class RoundingMode : std::uint8_t {
  HalfEven,          // to nearest, halves to the even digit
  HalfAwayFromZero,  // to nearest, halves away from zero
  HalfTowardZero,    // to nearest, halves toward zero
  TowardZero,        // truncation
  AwayFromZero,
  Floor,    // toward negative infinity
  Ceiling,  // toward positive infinity
};

class Decimal {
 public:
  static constexpr std::uint32_t kMaxScale = 28;
  // 2^96 - 1 = 79228162514264337593543950335.
  static constexpr unsigned __int128 kMaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;

  // The stored 16-byte form: flags (bits 16-23 the scale, bit 31 the sign), then the low, middle
  // and high 32-bit words of the mantissa.
  struct Parts {
    std::uint32_t flags = 0;
    std::uint32_t lo = 0;
    std::uint32_t mid = 0;
    std::uint32_t hi = 0;
    friend bool operator==(const Parts&, const Parts&) = default;
  };
  static constexpr std::uint32_t kScaleShift = 16;
  static constexpr std::uint32_t kScaleMask = 0x00FF'0000;
  static constexpr std::uint32_t kSignMask = 0x8000'0000;

  // Zero, scale 0.
  constexpr Decimal() noexcept = default;

  // --- construction -----------------------------------------------------------------------------
  static std::expected<Decimal, DecimalError> from_parts(std::uint32_t lo, std::uint32_t mid,
                                                         std::uint32_t hi, bool negative,
                                                         std::uint32_t scale);
  // A mantissa above 2^96 - 1 fails with Overflow, a scale above 28 with ScaleTooLarge.
  static std::expected<Decimal, DecimalError> from_mantissa(unsigned __int128 mantissa,
                                                            bool negative, std::uint32_t scale);
  static Decimal from_i64(std::int64_t value) noexcept;
  static Decimal from_u64(std::uint64_t value) noexcept;
  // The nearest decimal to the float's shortest round-trip text ("0.1" for 0.1), rounded to at
  // most 28 fraction digits. Zero keeps the float's sign. NaN and infinities fail with NotFinite,
  // magnitudes of 2^96 and more with Overflow; a magnitude below 0.5e-28 gives a zero.
  static std::expected<Decimal, DecimalError> from_f64(double value);
  // The float's exact binary value, rounded (halves to even) to what fits: 0.1 gives
  // 0.1000000000000000055511151231.
  static std::expected<Decimal, DecimalError> from_f64_exact(double value);

  static Decimal max() noexcept;  // 79228162514264337593543950335
  static Decimal min() noexcept;  // -79228162514264337593543950335

  // --- text -------------------------------------------------------------------------------------
  // Plain text: an optional "+" or "-", digits with at most one ".", at least one digit (".5" and
  // "5." are accepted). Fraction digits beyond what fits are rounded, halves to even, unless
  // `exact` is set, in which case any rounding fails with Inexact.
  static std::expected<Decimal, DecimalError> parse(std::string_view text, bool exact = false);
  // Scientific notation: a plain mantissa, "e" or "E", an optional sign and exponent digits.
  static std::expected<Decimal, DecimalError> parse_scientific(std::string_view text,
                                                               bool exact = false);
  // Plain text, and when that fails on a text holding "e" or "E", scientific notation.
  static std::expected<Decimal, DecimalError> parse_any(std::string_view text, bool exact = false);

  // Plain text: "-" when the sign is set (also for a negative zero), the integral digits ("0" below
  // one), and when the scale is above zero "." with exactly `scale` fraction digits. Never an
  // exponent. 1.50 gives "1.50".
  std::string to_string() const;
  void append_to(std::string& out) const;

  // --- accessors --------------------------------------------------------------------------------
  unsigned __int128 mantissa() const noexcept {
    return (static_cast<unsigned __int128>(hi_) << 64) |
           (static_cast<unsigned __int128>(mid_) << 32) | lo_;
  }
  std::uint32_t lo() const noexcept { return lo_; }
  std::uint32_t mid() const noexcept { return mid_; }
  std::uint32_t hi() const noexcept { return hi_; }
  std::uint32_t scale() const noexcept { return (flags_ & kScaleMask) >> kScaleShift; }
  // The sign bit, set for negative values and for a negative zero.
  bool is_sign_negative() const noexcept { return (flags_ & kSignMask) != 0; }
  bool is_negative() const noexcept { return is_sign_negative() && !is_zero(); }
  bool is_positive() const noexcept { return !is_sign_negative() && !is_zero(); }
  bool is_zero() const noexcept { return (lo_ | mid_ | hi_) == 0; }
  // No non-zero fraction digit.
  bool is_integer() const noexcept;
  // -1, 0 or 1.
  int signum() const noexcept { return is_zero() ? 0 : (is_sign_negative() ? -1 : 1); }

  // --- stored form ------------------------------------------------------------------------------
  Parts to_parts() const noexcept { return Parts{flags_, lo_, mid_, hi_}; }
  // Strict: any flag bit other than the scale and sign fails with UnknownFlags, a scale above 28
  // with ScaleTooLarge.
  static std::expected<Decimal, DecimalError> from_parts(const Parts& parts);
  // Little-endian flags, lo, mid, hi.
  std::array<std::uint8_t, 16> to_bytes() const noexcept;
  // Strict reading of `to_bytes`: a length other than 16 fails with InvalidLength, otherwise as
  // `from_parts(Parts)`.
  static std::expected<Decimal, DecimalError> from_bytes(std::span<const std::uint8_t> bytes);
  // Lenient reading of stored words: only the scale field (bits 16-20) and the sign bit count;
  // a scale field of 29, 30 or 31 divides the mantissa by 10, 100 or 1000, adds one when the
  // remainder is 5 or more, and sets the scale to 28. Never fails.
  static Decimal from_stored_parts(const Parts& parts) noexcept;

  // --- conversions out --------------------------------------------------------------------------
  // The value when it is whole and within the signed 64-bit range (-2^63 included), else nothing.
  std::optional<std::int64_t> to_i64() const noexcept;
  // The value when it is whole, not below zero and below 2^64, else nothing.
  std::optional<std::uint64_t> to_u64() const noexcept;
  // The nearest float (correctly rounded, halves to even); a negative zero gives -0.0. Never fails.
  double to_f64() const noexcept;

  // --- scale and rounding -----------------------------------------------------------------------
  // Trailing fraction zeros removed; a zero becomes 0 with scale 0 and no sign.
  Decimal normalize() const noexcept;
  // Rounded to at most `dp` fraction digits. A decimal with `dp` or fewer fraction digits is
  // returned unchanged (no digits are added). A zero result carries no sign.
  Decimal round_dp(std::uint32_t dp, RoundingMode mode = RoundingMode::HalfEven) const noexcept;
  // Integral roundings, scale 0, zero results without sign.
  Decimal trunc() const noexcept;
  Decimal floor() const noexcept;
  Decimal ceil() const noexcept;
  // To the nearest integer, halves to even: 2.5 gives 2, 3.5 gives 4.
  Decimal round() const noexcept;
  // The fraction left by `trunc`, with the value's sign and scale.
  Decimal fract() const noexcept;
  // Exactly `scale` fraction digits: adds zeros, or rounds with `mode` when reducing. Fails with
  // ScaleTooLarge above 28 and with Overflow when the zeros do not fit in 96 bits.
  std::expected<Decimal, DecimalError> rescale(std::uint32_t scale,
                                               RoundingMode mode = RoundingMode::HalfEven) const;

  // --- arithmetic -------------------------------------------------------------------------------
  Decimal neg() const noexcept;  // flips the sign, also of a zero
  Decimal abs() const noexcept;  // clears the sign
  std::expected<Decimal, DecimalError> add(const Decimal& rhs) const;
  std::expected<Decimal, DecimalError> sub(const Decimal& rhs) const;
  std::expected<Decimal, DecimalError> mul(const Decimal& rhs) const;
  // Rounded to at most 28 fraction digits, or as many as fit. DivisionByZero for a zero divisor.
  std::expected<Decimal, DecimalError> div(const Decimal& rhs) const;
  // Remainder of truncating division; its sign is the dividend's. DivisionByZero for zero.
  std::expected<Decimal, DecimalError> rem(const Decimal& rhs) const;
  // Integer power by repeated squaring (each product rounded like `mul`, so long chains of
  // fractions may be off in the last digits); a negative exponent is 1 / x^|exponent|, so 0 to a
  // negative power fails with DivisionByZero.
  std::expected<Decimal, DecimalError> pow_i64(std::int64_t exponent) const;
  // Power with a decimal exponent. A whole exponent within the 64-bit range goes through
  // `pow_i64`; otherwise the base must be positive (a zero base gives 0 for a positive exponent)
  // and the result is exp(exponent * ln(base)) to about 26 significant digits. A negative base
  // with a fractional exponent fails with NoResult.
  std::expected<Decimal, DecimalError> pow_dec(const Decimal& exponent) const;
  // Square root to as many digits as fit, within one unit of the last digit, trailing zeros
  // removed (sqrt(4.00) is 2); a negative value fails with NoResult.
  std::expected<Decimal, DecimalError> sqrt() const;
  // Natural logarithm and exponential, to about 26 significant digits. ln fails with NoResult
  // for values at or below zero; exp fails with Overflow when the result does not fit.
  std::expected<Decimal, DecimalError> ln() const;
  std::expected<Decimal, DecimalError> exp() const;

  // --- comparison -------------------------------------------------------------------------------
  // Total order by numeric value, whatever the scales or the sign of a zero.
  std::strong_ordering cmp(const Decimal& rhs) const noexcept;
  std::strong_ordering cmp_i64(std::int64_t rhs) const noexcept;
  // Exact comparison with the float's binary value. NaN is unordered: the caller decides.
  std::partial_ordering cmp_f64(double rhs) const noexcept;
  friend bool operator==(const Decimal& a, const Decimal& b) noexcept {
    return a.cmp(b) == std::strong_ordering::equal;
  }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    return a.cmp(b);
  }
  // Bitwise equality of the stored form: 1.5 and 1.50 differ here.
  bool same_representation(const Decimal& rhs) const noexcept {
    return to_parts() == rhs.to_parts();
  }
  // Consistent with ==: equal values hash alike whatever their scale.
  std::size_t hash() const noexcept;

 private:
  friend struct DecimalOps;
  // No validation: callers guarantee mantissa <= kMaxMantissa and scale <= kMaxScale.
  static Decimal make_unchecked(bool negative, unsigned __int128 mantissa,
                                std::uint32_t scale) noexcept;

  std::uint32_t flags_ = 0;
  std::uint32_t lo_ = 0;
  std::uint32_t mid_ = 0;
  std::uint32_t hi_ = 0;
};

}  // namespace mervik::val

template <>
struct std::hash<mervik::val::Decimal> {
  std::size_t operator()(const mervik::val::Decimal& d) const noexcept { return d.hash(); }
};
