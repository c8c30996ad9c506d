#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/val/number_arith.hpp"
#include "engine/val/number_display.hpp"
#include "engine/val/number_fn.hpp"

namespace mervik::val {
namespace {

Number I(std::int64_t i) {
  return Number::from_int(i);
}
Number F(double f) {
  return Number::from_float(f);
}
Number D(std::string_view t) {
  return Number::from_decimal(Decimal::parse(t).value());
}
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The result as query text, or "error: " and the message.
std::string text(const std::expected<Number, Error>& r) {
  if (!r) return "error: " + r.error().message();
  return r->to_sql();
}

using Op = std::expected<Number, Error> (*)(const Number&, const Number&);

TEST(NumberArith, Table) {
  struct Case {
    Op op;
    Number a, b;
    std::string want;
  };
  const std::vector<Case> cases = {
      // addition and subtraction
      {try_add, I(1), I(2), "3"},
      {try_add, I(1), F(2.5), "3.5f"},
      {try_add, I(1), D("0.5"), "1.5dec"},
      {try_add, I(kMax), I(1), "error: Cannot perform addition with '9223372036854775807' and '1'"},
      {try_add, D("79228162514264337593543950335"), D("1"),
       "error: Cannot perform addition with '79228162514264337593543950335' and '1'"},
      {try_add, D("79228162514264337593543950335"), I(1),
       "error: Cannot perform addition with '79228162514264337593543950335dec' and '1'"},
      {try_add, F(kNaN), D("2"), "NaN"},  // a float without a decimal form stays a float
      {try_add, F(kInf), D("2"), "Infinity"},
      {try_sub, I(5), I(3), "2"},
      {try_sub, I(5), F(1.5), "3.5f"},
      {try_sub, I(1), D("0.5"), "0.5dec"},
      {try_sub, I(kMin), I(1),
       "error: Cannot perform subtraction with '-9223372036854775808' and '1'"},
      {try_sub, D("79228162514264337593543950335"), D("-1"),
       "error: Cannot perform subtraction with '79228162514264337593543950335' and '-1'"},
      {try_sub, D("79228162514264337593543950335"), I(-1),
       "error: Cannot perform subtraction with '79228162514264337593543950335dec' and '-1'"},
      {try_sub, F(kNaN), D("2"), "NaN"},
      // multiplication and division
      {mul, I(3), F(2.5), "7.5f"},
      {mul, I(3), D("2.5"), "7.5dec"},
      {mul, D("2"), F(kNaN), "NaN"},
      {mul, I(kMax), I(2),
       "error: Cannot perform multiplication with '9223372036854775807' and '2'"},
      {mul, I(kMin), I(-1),
       "error: Cannot perform multiplication with '-9223372036854775808' and '-1'"},
      {mul, D("79228162514264337593543950335"), D("2"),
       "error: Cannot perform multiplication with '79228162514264337593543950335' and '2'"},
      {mul, D("0.0000000000000001"), D("0.0000000000000001"), "0.0000000000000000000000000000dec"},
      {div, I(7), I(2), "3"},
      {div, I(-7), I(2), "-3"},
      {div, I(7), F(2.0), "3.5f"},
      {div, F(1.0), I(0), "Infinity"},
      {div, F(0.0), F(0.0), "NaN"},
      {div, I(1), I(0), "error: Cannot perform division with '1' and '0'"},
      {div, I(kMin), I(-1), "error: Cannot perform division with '-9223372036854775808' and '-1'"},
      {div, D("1"), D("0"), "error: Cannot perform division with '1' and '0'"},
      {div, D("1"), I(0), "error: Cannot perform division with '1dec' and '0'"},
      {div, D("1"), D("3"), "0.3333333333333333333333333333dec"},
      {div, D("79228162514264337593543950335"), D("0.1"),
       "error: Cannot perform division with '79228162514264337593543950335' and '0.1'"},
      // powers
      {pow, I(2), I(10), "1024"},
      {pow, I(2), I(63), "error: Cannot raise the value '2' with '63'"},
      {pow, I(2), I(62), "4611686018427387904"},
      {pow, I(-2), I(63), "-9223372036854775808"},
      {pow, I(2), I(-1), "error: Cannot raise the value '2' with '-1'"},
      {pow, I(-1), I(-3), "-1"},
      {pow, I(-1), I(kMin), "1"},
      {pow, I(0), I(0), "1"},
      {pow, I(0), I(5), "0"},
      {pow, I(0), I(-1), "error: Cannot raise the value '0' with '-1'"},
      {pow, I(1), I(kMax), "1"},
      {pow, I(3), I(4294967296), "error: Cannot raise the value '3' with '4294967296'"},
      {pow, I(2), F(0.5), "1.4142135623730951f"},
      {pow, I(2), D("0.5"), "1.4142135623730951f"},
      {pow, F(-8), F(1.0 / 3), "NaN"},
      {pow, F(2.5), I(2), "6.25f"},
      {pow, D("2"), I(-2), "0.25dec"},
      {pow, D("0"), I(-1), "error: Cannot raise the value '0' with '-1'"},
      {pow, D("10"), I(40), "error: Cannot raise the value '10' with '40'"},
      {pow, D("1.50"), F(kNaN), "error: Cannot raise the value '1.50' with 'NaN'"},
      {pow, D("-2"), D("0.5"), "error: Cannot raise the value '-2' with '0.5'"},
      {pow, D("4"), F(0.0), "1dec"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.op(c.a, c.b)), c.want) << c.a.to_sql() << ", " << c.b.to_sql();
  }
  EXPECT_TRUE(pow(D("2"), F(0.5))->is_decimal());
}

TEST(NumberArith, UncheckedAddKeepsTheValue) {
  // An Int sum beyond 64 bits is exact as a Decimal instead of wrapping.
  EXPECT_EQ(add(I(kMax), I(1)).to_sql(), "9223372036854775808dec");
  EXPECT_EQ(add(I(kMin), I(kMin)).to_sql(), "-18446744073709551616dec");
  EXPECT_EQ(add(I(1), I(2)).to_sql(), "3");
  EXPECT_EQ(add(I(1), F(0.5)).to_sql(), "1.5f");
  EXPECT_EQ(add(F(0.5), D("1")).to_sql(), "1.5dec");
  EXPECT_EQ(add(D("79228162514264337593543950335"), D("79228162514264337593543950335")).to_sql(),
            "158456325028528680000000000000f");
}

TEST(NumberDisplay, PlainTexts) {
  EXPECT_EQ(display(I(-42)), "-42");
  EXPECT_EQ(display(F(2.0)), "2");
  EXPECT_EQ(display(F(0.1)), "0.1");
  EXPECT_EQ(display(F(1e21)), "1000000000000000000000");
  EXPECT_EQ(display(F(kNaN)), "NaN");
  EXPECT_EQ(display(F(kInf)), "inf");
  EXPECT_EQ(display(F(-kInf)), "-inf");
  EXPECT_EQ(display(D("1.50")), "1.50");
  EXPECT_EQ(display(F(1.005), 2), "1.00");
  EXPECT_EQ(display(D("2.345"), 2), "2.34");
  EXPECT_EQ(display(D("2.5"), 3), "2.500");
  EXPECT_EQ(display(D("7"), 30), "7.000000000000000000000000000000");
  EXPECT_EQ(fmt::format("[{:>6}]", I(42)), "[    42]");
  EXPECT_EQ(fmt::format("[{:*<6.1}]", F(2.25)), "[2.2***]");
  EXPECT_EQ(fmt::format("[{:+}]", D("1.5")), "[+1.5]");
  EXPECT_EQ(fmt::format("{}", F(-0.0)), "-0");
}

TEST(NumberFn, Fixed) {
  EXPECT_EQ(fixed(I(3), 2)->to_sql(), "3");
  EXPECT_EQ(fixed(F(1.005), 2)->to_sql(), "1f");
  EXPECT_EQ(fixed(F(2.675), 2)->to_sql(), "2.67f");
  EXPECT_EQ(fixed(F(0.125), 2)->to_sql(), "0.12f");
  EXPECT_EQ(fixed(D("0.25"), 1)->to_sql(), "0.2dec");
  EXPECT_EQ(fixed(D("0.35"), 1)->to_sql(), "0.4dec");
  EXPECT_EQ(fixed(D("1.5"), 5)->to_sql(), "1.5dec");
  EXPECT_EQ(fixed(F(0.1), 1'000'000)->to_sql(), "0.1f");
  EXPECT_EQ(fixed(F(1.5), 0).error().message(),
            "Incorrect arguments for function math::fixed(). The second argument must be an "
            "integer greater than 0.");
  EXPECT_EQ(fixed(F(1.5), 1048577).error().message(),
            "Incorrect arguments for function math::fixed(). The second argument must not exceed "
            "1048576.");
}

TEST(NumberFn, Clamp) {
  EXPECT_EQ(clamp(I(5), I(1), I(3))->to_sql(), "3");
  EXPECT_EQ(clamp(I(-1), I(0), I(10))->to_sql(), "0");
  EXPECT_EQ(clamp(I(2), F(1.5), I(3))->to_sql(), "2f");
  EXPECT_EQ(clamp(D("2.5"), I(1), I(2))->to_sql(), "2dec");
  EXPECT_EQ(clamp(F(kNaN), I(1), I(2))->to_sql(), "NaN");
  EXPECT_EQ(clamp(F(1.5), F(kNaN), F(kNaN))->to_sql(), "1.5f");
  EXPECT_EQ(clamp(D("1.5"), F(kNaN), F(kNaN))->to_sql(), "1.5f");
  EXPECT_EQ(clamp(D("1.5"), F(0.5), F(kInf))->to_sql(), "1.5f");
  EXPECT_EQ(clamp(D("0.1"), F(0.5), F(1.0))->to_sql(), "0.5dec");
  EXPECT_EQ(clamp(I(2), I(3), I(1)).error().message(),
            "Incorrect arguments for function math::clamp(). Lowerbound for clamp must be smaller "
            "than the upperbound");
}

}  // namespace
}  // namespace mervik::val
