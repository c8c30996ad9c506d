#pragma once
// Number: Int (signed 64-bit), Float (IEEE 754 double) or Decimal, in this order.
//
// `cmp` is a total order by numeric value across the three kinds (never unordered): integers
// against floats and decimals exactly; floats among themselves by the IEEE total order except
// that the two zeros are equal (so NaNs sort beyond the infinities by their sign bit, and NaNs
// with different payloads differ); a NaN or infinite float against an integer or decimal by its
// sign. A finite float with a fraction meets a decimal as its shortest round-trip decimal text
// (0.1 equals 0.1dec), which keeps the order transitive; a whole float by its exact value.
// `eq` holds exactly when `cmp` is Equal: 1 == 1.0 == 1dec, 0 == -0.0, NaN equals only a NaN
// with the same bits.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/val/decimal.hpp"

namespace mervik::val {

class Number {
 public:
  using Variant = std::variant<std::int64_t, double, Decimal>;
  enum class Type : std::uint8_t { Int, Float, Decimal };

  constexpr Number() noexcept : v_(std::int64_t{0}) {}
  static constexpr Number from_int(std::int64_t i) noexcept { return Number(Variant(i)); }
  static constexpr Number from_float(double f) noexcept { return Number(Variant(f)); }
  static Number from_decimal(const Decimal& d) noexcept { return Number(Variant(d)); }

  Type type() const noexcept { return static_cast<Type>(v_.index()); }
  bool is_int() const noexcept { return v_.index() == 0; }
  bool is_float() const noexcept { return v_.index() == 1; }
  bool is_decimal() const noexcept { return v_.index() == 2; }
  const std::int64_t* as_int() const noexcept { return std::get_if<std::int64_t>(&v_); }
  const double* as_float() const noexcept { return std::get_if<double>(&v_); }
  const Decimal* as_decimal() const noexcept { return std::get_if<Decimal>(&v_); }
  const Variant& variant() const noexcept { return v_; }

  // "int", "float" or "decimal".
  std::string_view kind_of() const noexcept;

  static std::weak_ordering cmp(const Number& a, const Number& b) noexcept;
  static bool eq(const Number& a, const Number& b) noexcept;
  friend bool operator==(const Number& a, const Number& b) noexcept { return eq(a, b); }
  friend std::weak_ordering operator<=>(const Number& a, const Number& b) noexcept {
    return cmp(a, b);
  }
  // Consistent with `eq`: numbers of equal value hash alike whatever their kind.
  std::size_t hash() const noexcept;

  // Int as its digits; Float as "Infinity", "-Infinity", "NaN" or its shortest positional text
  // followed by "f"; Decimal as its text with `scale` fraction digits followed by "dec".
  void fmt_sql(std::string& out) const;
  std::string to_sql() const;

  // A position: an integer >= 0; a finite, whole, non-negative float exactly representable as
  // u64 (-0 counts as 0); a whole, non-negative decimal below 2^64. Nothing otherwise.
  std::optional<std::uint64_t> to_index() const noexcept;
  // The nearest double (a decimal correctly rounded).
  double to_f64() const noexcept;
  bool is_nan() const noexcept;
  bool is_zero() const noexcept;

 private:
  constexpr explicit Number(Variant v) noexcept : v_(v) {}
  Variant v_;
};

}  // namespace mervik::val

template <>
struct std::hash<mervik::val::Number> {
  std::size_t operator()(const mervik::val::Number& n) const noexcept { return n.hash(); }
};
