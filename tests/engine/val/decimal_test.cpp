#include "engine/val/decimal.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

namespace mervik::val {
namespace {

constexpr const char* kMax = "79228162514264337593543950335";
constexpr const char* kMin = "-79228162514264337593543950335";

Decimal dec(std::string_view text) {
  auto d = Decimal::parse_any(text);
  if (!d) {
    ADD_FAILURE() << "cannot parse " << text << ": " << decimal_error_message(d.error());
    return Decimal{};
  }
  return *d;
}

// Either the printed result or the error.
using Expect = std::variant<std::string, DecimalError>;

std::string describe(const std::expected<Decimal, DecimalError>& r) {
  return r ? r->to_string() : "error: " + std::string(decimal_error_message(r.error()));
}
std::string describe(const Expect& e) {
  if (const auto* s = std::get_if<std::string>(&e)) return *s;
  return "error: " + std::string(decimal_error_message(std::get<DecimalError>(e)));
}

#define EXPECT_RESULT(result, expected) EXPECT_EQ(describe(result), describe(Expect(expected)))

// --- text ---------------------------------------------------------------------------------------

TEST(DecimalText, ParsePlainAndPrint) {
  struct Case {
    const char* in;
    Expect out;
  };
  const std::vector<Case> cases = {
      {"0", "0"},
      {"-0", "-0"},
      {"-0.00", "-0.00"},
      {"+1.50", "1.50"},
      {"007.100", "7.100"},
      {".5", "0.5"},
      {"5.", "5"},
      {"0000000000000000000000000000000000000001.5", "1.5"},
      {kMax, kMax},
      {kMin, kMin},
      {"79228162514264337593543950336", DecimalError::Overflow},
      {"100000000000000000000000000000", DecimalError::Overflow},
      {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
      {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
      // Fraction digits beyond what fits round, halves to even.
      {"0.00000000000000000000000000001", "0.0000000000000000000000000000"},
      {"0.00000000000000000000000000005", "0.0000000000000000000000000000"},
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
      {"0.000000000000000000000000000051", "0.0000000000000000000000000001"},
      {"0.0000000000000000000000000000000000000000009", "0.0000000000000000000000000000"},
      {"1.23456789012345678901234567890123", "1.2345678901234567890123456789"},
      {"12345678901234567890.123456789012345678", "12345678901234567890.123456789"},
      // Rounding up past 2^96 - 1 gives up one more fraction digit.
      {"7.92281625142643375935439503355", "7.922816251426433759354395034"},
      {"79228162514264337593543950335.4", kMax},
      {"79228162514264337593543950335.5", DecimalError::Overflow},
      {"", DecimalError::Empty},
      {"-", DecimalError::NoDigits},
      {".", DecimalError::NoDigits},
      {"+.", DecimalError::NoDigits},
      {"1.2.3", DecimalError::MultiplePoints},
      {"1a", DecimalError::InvalidCharacter},
      {" 1", DecimalError::InvalidCharacter},
      {"1 ", DecimalError::InvalidCharacter},
      {"--1", DecimalError::InvalidCharacter},
      {"1_000", DecimalError::InvalidCharacter},
      {"1e5", DecimalError::InvalidCharacter},
      {"1dec", DecimalError::InvalidCharacter},
      // A bad character reports before any overflow.
      {"999999999999999999999999999999999x", DecimalError::InvalidCharacter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_RESULT(Decimal::parse(c.in), c.out);
  }
}

TEST(DecimalText, ParseScientific) {
  struct Case {
    const char* in;
    Expect out;
  };
  const std::vector<Case> cases = {
      {"1e3", "1000"},
      {"1E3", "1000"},
      {"1e+3", "1000"},
      {"1.5E-3", "0.0015"},
      {"-2.50e1", "-25.0"},
      {"1e28", "10000000000000000000000000000"},
      {"7.9e28", "79000000000000000000000000000"},
      {"1e29", DecimalError::Overflow},
      {"8e28", DecimalError::Overflow},
      {"1e999999999999999999", DecimalError::Overflow},
      {"1e-28", "0.0000000000000000000000000001"},
      {"1e-29", "0.0000000000000000000000000000"},
      {"6e-29", "0.0000000000000000000000000001"},
      {"1e-999999999999999999", "0.0000000000000000000000000000"},
      {"0e10", "0"},
      {"0.00e-40", "0.0000000000000000000000000000"},
      {"-0e0", "-0"},
      {"1e", DecimalError::InvalidExponent},
      {"1e+", DecimalError::InvalidExponent},
      {"1e5.5", DecimalError::InvalidExponent},
      {"1ee5", DecimalError::InvalidExponent},
      {"1.5", DecimalError::InvalidExponent},
      {"e5", DecimalError::NoDigits},
      {"x1e5", DecimalError::InvalidCharacter},
      {"", DecimalError::Empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_RESULT(Decimal::parse_scientific(c.in), c.out);
  }
}

TEST(DecimalText, ParseAnyFallsBackToScientificOnlyForExponents) {
  EXPECT_RESULT(Decimal::parse_any("1.500"), "1.500");
  EXPECT_RESULT(Decimal::parse_any("2.5e2"), "250");
  EXPECT_RESULT(Decimal::parse_any("abc"), DecimalError::InvalidCharacter);
  EXPECT_RESULT(Decimal::parse_any(""), DecimalError::Empty);
  EXPECT_RESULT(Decimal::parse_any("1e"), DecimalError::InvalidExponent);
}

TEST(DecimalText, ExactParsingRefusesToRound) {
  EXPECT_RESULT(Decimal::parse("0.00000000000000000000000000001", true), DecimalError::Inexact);
  EXPECT_RESULT(Decimal::parse("1.23456789012345678901234567890123", true), DecimalError::Inexact);
  EXPECT_RESULT(Decimal::parse_scientific("1e-29", true), DecimalError::Inexact);
  // Dropped zeros lose nothing.
  EXPECT_RESULT(Decimal::parse("1.00000000000000000000000000000000", true),
                "1.0000000000000000000000000000");
  EXPECT_RESULT(Decimal::parse(kMax, true), kMax);
}

TEST(DecimalText, ErrorMessages) {
  EXPECT_EQ(decimal_error_message(DecimalError::Empty), "Invalid decimal: empty");
  EXPECT_EQ(decimal_error_message(DecimalError::Overflow),
            "Number exceeds maximum value that can be represented");
}

// --- arithmetic ---------------------------------------------------------------------------------

enum class Op { Add, Sub, Mul, Div, Rem };

TEST(DecimalArithmetic, BinaryOperations) {
  struct Case {
    Op op;
    const char* a;
    const char* b;
    Expect out;
  };
  const std::vector<Case> cases = {
      {Op::Add, "1.5", "2.25", "3.75"},
      {Op::Add, "1", "-1", "0"},
      {Op::Add, "-1.10", "1.1", "0.00"},
      {Op::Add, "-0", "-0", "0"},
      {Op::Add, kMax, "1", DecimalError::Overflow},
      {Op::Add, kMax, "0.4", kMax},
      {Op::Add, kMax, "0.5", DecimalError::Overflow},
      {Op::Add, kMin, kMax, "0"},
      {Op::Add, kMin, "-1", DecimalError::Overflow},
      {Op::Add, "0.0000000000000000000000000001", "1", "1.0000000000000000000000000001"},
      {Op::Add, "0.0000000000000000000000000001", "10", "10.000000000000000000000000000"},
      {Op::Add, "0.0000000000000000000000000005", "10", "10.000000000000000000000000000"},
      {Op::Add, "0.0000000000000000000000000015", "10", "10.000000000000000000000000002"},
      {Op::Sub, "5", "7.5", "-2.5"},
      {Op::Sub, kMax, "-1", DecimalError::Overflow},
      {Op::Sub, kMin, kMax, DecimalError::Overflow},
      {Op::Sub, kMax, kMax, "0"},
      {Op::Mul, "1.5", "2", "3.0"},
      {Op::Mul, "-0.5", "0.5", "-0.25"},
      {Op::Mul, "0", "-5", "0"},
      {Op::Mul, kMax, kMax, DecimalError::Overflow},
      {Op::Mul, kMin, kMax, DecimalError::Overflow},
      {Op::Mul, kMax, "0.1", "7922816251426433759354395033.5"},
      {Op::Mul, kMax, "-1", kMin},
      {Op::Mul, "0.0000000000000001", "0.0000000000000001", "0.0000000000000000000000000000"},
      {Op::Mul, "0.00000000000001", "0.00000000000005", "0.0000000000000000000000000005"},
      {Op::Mul, "1.0000000000000000000000000001", "1.0000000000000000000000000001",
       "1.0000000000000000000000000002"},
      {Op::Mul, "4294967296", "4294967296", "18446744073709551616"},
      {Op::Mul, "18446744073709551616", "4294967296", DecimalError::Overflow},  // 2^96
      {Op::Mul, "18446744073709551616", "4294967295.9999999999999999999",
       "79228162514264337593543950334"},
      {Op::Div, "1", "3", "0.3333333333333333333333333333"},
      {Op::Div, "2", "3", "0.6666666666666666666666666667"},
      {Op::Div, "7", "3", "2.3333333333333333333333333333"},
      {Op::Div, "1", "4", "0.25"},
      {Op::Div, "10", "2", "5"},
      {Op::Div, "1.00", "2", "0.50"},
      {Op::Div, "-7", "2", "-3.5"},
      {Op::Div, "0", "5", "0"},
      {Op::Div, "1", "0", DecimalError::DivisionByZero},
      {Op::Div, "0", "0.000", DecimalError::DivisionByZero},
      {Op::Div, kMax, "0.1", DecimalError::Overflow},
      {Op::Div, kMax, "1", kMax},
      {Op::Div, kMax, "3", "26409387504754779197847983445"},
      {Op::Div, kMax, "-0.5", DecimalError::Overflow},
      {Op::Div, "1", "0.0000000000000000000000000001", "10000000000000000000000000000"},
      {Op::Div, "0.0000000000000000000000000001", "3", "0.0000000000000000000000000000"},
      {Op::Div, "0.0000000000000000000000000002", "3", "0.0000000000000000000000000001"},
      {Op::Div, "0.0000000000000000000000000001", "2", "0.0000000000000000000000000000"},
      {Op::Div, "0.0000000000000000000000000003", "2", "0.0000000000000000000000000002"},
      {Op::Div, kMax, "79228162514264337593543950334", "1.0000000000000000000000000000"},
      {Op::Rem, "7", "3", "1"},
      {Op::Rem, "-7", "3", "-1"},
      {Op::Rem, "7", "-3", "1"},
      {Op::Rem, "-6", "3", "0"},
      {Op::Rem, "7.5", "2", "1.5"},
      {Op::Rem, "5.5", "0.25", "0.00"},
      {Op::Rem, "1", "0", DecimalError::DivisionByZero},
      {Op::Rem, kMax, "0.0000000000000000000000000003", "0.0000000000000000000000000000"},
      {Op::Rem, kMax, "0.0000000000000000000000000011", "0.0000000000000000000000000008"},
      {Op::Rem, kMin, "0.0000000000000000000000000019", "-0.0000000000000000000000000016"},
      {Op::Rem, "1.5", kMax, "1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " op" + std::to_string(static_cast<int>(c.op)) + " " + c.b);
    const Decimal a = dec(c.a);
    const Decimal b = dec(c.b);
    std::expected<Decimal, DecimalError> r;
    switch (c.op) {
      case Op::Add:
        r = a.add(b);
        break;
      case Op::Sub:
        r = a.sub(b);
        break;
      case Op::Mul:
        r = a.mul(b);
        break;
      case Op::Div:
        r = a.div(b);
        break;
      case Op::Rem:
        r = a.rem(b);
        break;
    }
    EXPECT_RESULT(r, c.out);
  }
}

TEST(DecimalArithmetic, ZeroResultsCarryNoSign) {
  EXPECT_FALSE(dec("-1.5").add(dec("1.5"))->is_sign_negative());
  EXPECT_FALSE(dec("-0.5").mul(dec("0"))->is_sign_negative());
  EXPECT_FALSE(dec("-6").rem(dec("3"))->is_sign_negative());
  EXPECT_TRUE(dec("0").neg().is_sign_negative());
  EXPECT_FALSE(dec("-0").abs().is_sign_negative());
}

TEST(DecimalArithmetic, IntegerPower) {
  struct Case {
    const char* base;
    std::int64_t exp;
    Expect out;
  };
  const std::vector<Case> cases = {
      {"2", 10, "1024"},
      {"2", -2, "0.25"},
      {"1.5", 2, "2.25"},
      {"-1.5", 3, "-3.375"},
      {"0", 0, "1"},
      {"5.5", 0, "1"},
      {"0", 5, "0"},
      {"0", -1, DecimalError::DivisionByZero},
      {"10", 28, "10000000000000000000000000000"},
      {"10", 29, DecimalError::Overflow},
      {"2", 95, "39614081257132168796771975168"},
      {"2", 96, DecimalError::Overflow},
      {"-1", std::numeric_limits<std::int64_t>::max(), "-1"},
      {"1", std::numeric_limits<std::int64_t>::min(), "1"},
      {"0.1", 30, "0.0000000000000000000000000000"},
      {"10", -28, "0.0000000000000000000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + "^" + std::to_string(c.exp));
    EXPECT_RESULT(dec(c.base).pow_i64(c.exp), c.out);
  }
}

// |actual - expected| <= tolerance, all as decimal texts.
void expect_near(const std::expected<Decimal, DecimalError>& actual, const char* expected,
                 const char* tolerance) {
  ASSERT_TRUE(actual.has_value()) << decimal_error_message(actual.error());
  const auto diff = actual->sub(dec(expected));
  ASSERT_TRUE(diff.has_value());
  EXPECT_LE(diff->abs(), dec(tolerance)) << actual->to_string() << " vs " << expected;
}

TEST(DecimalArithmetic, RootsLogarithmsAndDecimalPowers) {
  expect_near(dec("2").sqrt(), "1.4142135623730950488016887242", "0.0000000000000000000000000002");
  expect_near(dec(kMax).sqrt(), "281474976710655.99999999999999822364316059975",
              "0.00000000000001");
  EXPECT_RESULT(dec("4").sqrt(), "2");
  EXPECT_RESULT(dec("0.0001").sqrt(), "0.01");
  EXPECT_RESULT(dec("0.00").sqrt(), "0");
  EXPECT_RESULT(dec("-1").sqrt(), DecimalError::NoResult);

  expect_near(dec("1").exp(), "2.7182818284590452353602874714", "0.0000000000000000000000001");
  expect_near(dec("10").exp(), "22026.465794806716516957900645", "0.000000000000000000001");
  expect_near(dec("-1").exp(), "0.3678794411714423215955237702", "0.0000000000000000000000001");
  EXPECT_RESULT(dec("0").exp(), "1");
  EXPECT_RESULT(dec("100").exp(), DecimalError::Overflow);
  EXPECT_RESULT(dec("-100").exp(), "0");

  expect_near(dec("10").ln(), "2.3025850929940456840179914547", "0.0000000000000000000000001");
  expect_near(dec("0.5").ln(), "-0.6931471805599453094172321215", "0.0000000000000000000000001");
  expect_near(dec("0.0000000000000000000000000001").ln(), "-64.472382603833279152503760731",
              "0.00000000000000000000001");
  expect_near(dec(kMax).ln(), "66.542129333754749704054283659", "0.00000000000000000000001");
  EXPECT_RESULT(dec("1").ln(), "0");
  EXPECT_RESULT(dec("0").ln(), DecimalError::NoResult);
  EXPECT_RESULT(dec("-2").ln(), DecimalError::NoResult);

  expect_near(dec("2").pow_dec(dec("0.5")), "1.4142135623730950488016887242",
              "0.0000000000000000000000001");
  expect_near(dec("4").pow_dec(dec("0.5")), "2", "0.0000000000000000000000001");
  expect_near(dec("10").pow_dec(dec("-1.5")), "0.0316227766016837933199889354",
              "0.0000000000000000000000001");
  EXPECT_RESULT(dec("2").pow_dec(dec("3.00")), "8");
  EXPECT_RESULT(dec("2").pow_dec(dec("-2")), "0.25");
  EXPECT_RESULT(dec("-8").pow_dec(dec("0.5")), DecimalError::NoResult);
  EXPECT_RESULT(dec("0").pow_dec(dec("0.5")), "0");
  EXPECT_RESULT(dec("0").pow_dec(dec("-0.5")), DecimalError::DivisionByZero);
  EXPECT_RESULT(dec("10").pow_dec(dec("100.5")), DecimalError::Overflow);
  EXPECT_RESULT(dec("0.5").pow_dec(dec("1000.5")), "0");
}

// --- rounding -----------------------------------------------------------------------------------

TEST(DecimalRounding, IntegralRoundings) {
  struct Case {
    const char* in;
    const char* trunc;
    const char* floor;
    const char* ceil;
    const char* round;
  };
  const std::vector<Case> cases = {
      {"2.5", "2", "2", "3", "2"},
      {"3.5", "3", "3", "4", "4"},
      {"-2.5", "-2", "-3", "-2", "-2"},
      {"-3.5", "-3", "-4", "-3", "-4"},
      {"2.51", "2", "2", "3", "3"},
      {"-0.4", "0", "-1", "0", "0"},
      {"1.01", "1", "1", "2", "1"},
      {"-1.01", "-1", "-2", "-1", "-1"},
      {"7", "7", "7", "7", "7"},
      {"-0", "0", "0", "0", "0"},
      {"0.0000000000000000000000000001", "0", "0", "1", "0"},
      {"7.9228162514264337593543950335", "7", "7", "8", "8"},
      {kMax, kMax, kMax, kMax, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const Decimal d = dec(c.in);
    EXPECT_EQ(d.trunc().to_string(), c.trunc);
    EXPECT_EQ(d.floor().to_string(), c.floor);
    EXPECT_EQ(d.ceil().to_string(), c.ceil);
    EXPECT_EQ(d.round().to_string(), c.round);
  }
}

TEST(DecimalRounding, RoundDpAndRescale) {
  struct Case {
    const char* in;
    std::uint32_t dp;
    RoundingMode mode;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"1.2345", 2, RoundingMode::HalfEven, "1.23"},
      {"1.235", 2, RoundingMode::HalfEven, "1.24"},
      {"1.245", 2, RoundingMode::HalfEven, "1.24"},
      {"1.2451", 2, RoundingMode::HalfEven, "1.25"},
      {"1.245", 2, RoundingMode::HalfAwayFromZero, "1.25"},
      {"-1.245", 2, RoundingMode::HalfAwayFromZero, "-1.25"},
      {"-1.235", 2, RoundingMode::HalfTowardZero, "-1.23"},
      {"-1.2351", 2, RoundingMode::HalfTowardZero, "-1.24"},
      {"-1.231", 2, RoundingMode::Floor, "-1.24"},
      {"-1.239", 2, RoundingMode::Ceiling, "-1.23"},
      {"1.231", 2, RoundingMode::AwayFromZero, "1.24"},
      {"1.239", 2, RoundingMode::TowardZero, "1.23"},
      {"-0.001", 2, RoundingMode::HalfEven, "0.00"},
      // No digits are added.
      {"1.5", 3, RoundingMode::HalfEven, "1.5"},
      {"-0.00", 5, RoundingMode::HalfEven, "-0.00"},
      {"0.9999999999999999999999999999", 27, RoundingMode::HalfEven,
       "1.000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " dp " + std::to_string(c.dp));
    EXPECT_EQ(dec(c.in).round_dp(c.dp, c.mode).to_string(), c.out);
  }
  EXPECT_RESULT(dec("1.5").rescale(3), "1.500");
  EXPECT_RESULT(dec("1.555").rescale(1), "1.6");
  EXPECT_RESULT(dec("1.555").rescale(1, RoundingMode::TowardZero), "1.5");
  EXPECT_RESULT(dec("-2").rescale(28), "-2.0000000000000000000000000000");
  EXPECT_RESULT(dec(kMax).rescale(1), DecimalError::Overflow);
  EXPECT_RESULT(dec("8").rescale(28), DecimalError::Overflow);
  EXPECT_RESULT(dec("1").rescale(29), DecimalError::ScaleTooLarge);
}

TEST(DecimalRounding, NormalizeAndFract) {
  EXPECT_EQ(dec("1.500").normalize().to_string(), "1.5");
  EXPECT_EQ(dec("10.0").normalize().to_string(), "10");
  EXPECT_EQ(dec("100").normalize().to_string(), "100");
  EXPECT_EQ(dec("-0.000").normalize().to_string(), "0");
  EXPECT_FALSE(dec("-0.000").normalize().is_sign_negative());
  EXPECT_EQ(dec("-1.25").fract().to_string(), "-0.25");
  EXPECT_EQ(dec("-3.00").fract().to_string(), "0.00");
}

// --- comparison ---------------------------------------------------------------------------------

TEST(DecimalCompare, TotalOrderByValue) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering want;
  };
  const auto eq = std::strong_ordering::equal;
  const auto lt = std::strong_ordering::less;
  const auto gt = std::strong_ordering::greater;
  const std::vector<Case> cases = {
      {"1", "1.00", eq},
      {"-0", "0", eq},
      {"0.00", "-0.000", eq},
      {"1.5", "1.49999", gt},
      {"-1.5", "-1.49999", lt},
      {kMin, kMax, lt},
      {"0.0000000000000000000000000001", "0", gt},
      {"-0.0000000000000000000000000001", "-0", lt},
      {kMax, "7.9228162514264337593543950335", gt},
      {"10", "9.999999999999999999999999999", gt},
      // 29 nines do not fit and round to 10 on reading.
      {"10", "9.9999999999999999999999999999", eq},
      {"79228162514264337593543950335", "79228162514264337593543950335.0", eq},
      {"-2", "1", lt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const Decimal a = dec(c.a);
    const Decimal b = dec(c.b);
    EXPECT_EQ(a.cmp(b), c.want);
    EXPECT_EQ(b.cmp(a), 0 <=> (a.cmp(b) <=> 0));
    if (c.want == eq) {
      EXPECT_EQ(a, b);
      EXPECT_EQ(a.hash(), b.hash());
    }
  }
  EXPECT_FALSE(dec("1.5").same_representation(dec("1.50")));
}

TEST(DecimalCompare, AgainstIntegers) {
  constexpr auto kI64Min = std::numeric_limits<std::int64_t>::min();
  constexpr auto kI64Max = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(dec("-9223372036854775808").cmp_i64(kI64Min), std::strong_ordering::equal);
  EXPECT_EQ(dec("9223372036854775807.5").cmp_i64(kI64Max), std::strong_ordering::greater);
  EXPECT_EQ(dec("-9223372036854775808.1").cmp_i64(kI64Min), std::strong_ordering::less);
  EXPECT_EQ(dec("0.5").cmp_i64(0), std::strong_ordering::greater);
  EXPECT_EQ(dec("-0.5").cmp_i64(0), std::strong_ordering::less);
  EXPECT_EQ(dec("3.000").cmp_i64(3), std::strong_ordering::equal);
}

TEST(DecimalCompare, AgainstFloatsExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* d;
    double f;
    std::partial_ordering want;
  };
  const auto eq = std::partial_ordering::equivalent;
  const auto lt = std::partial_ordering::less;
  const auto gt = std::partial_ordering::greater;
  const std::vector<Case> cases = {
      {"0.5", 0.5, eq},
      {"0.1", 0.1, lt},  // the float 0.1 is 0.1000000000000000055511151231...
      {"-0.1", -0.1, gt},
      {"10000000000000000000000000000", 1e28,
       gt},  // 1e28 as a float is 9999999999999999583119736832
      {kMax, 79228162514264337593543950336.0, lt},
      {kMin, -79228162514264337593543950336.0, gt},
      {"79228162514264328797450928128", 79228162514264328797450928128.0, eq},
      {"-0", -0.0, eq},
      {"0", -0.0, eq},
      {"0", 5e-324, lt},
      {"0.0000000000000000000000000001", 5e-324, gt},
      {"0.0000000000000000000000000001", 1e-28, gt},  // 1e-28 as a float is a little less
      {"-1", -0.5, lt},
      {"9007199254740993", 9007199254740992.0, gt},
      {"1.0000000000000000000000000001", 1.0, gt},
      {"123.25", 123.25, eq},
      {kMax, inf, lt},
      {kMin, -inf, gt},
      {kMax, 1e300, lt},
      {kMin, -1e300, gt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.d) + " vs " + std::to_string(c.f));
    EXPECT_EQ(dec(c.d).cmp_f64(c.f), c.want);
  }
  EXPECT_EQ(dec("1").cmp_f64(std::nan("")), std::partial_ordering::unordered);
}

// --- conversions --------------------------------------------------------------------------------

TEST(DecimalConvert, ToIntegers) {
  EXPECT_EQ(dec("3.00").to_i64(), 3);
  EXPECT_EQ(dec("2.5").to_i64(), std::nullopt);
  EXPECT_EQ(dec("100000000000000000000").to_i64(), std::nullopt);
  EXPECT_EQ(dec("9223372036854775807").to_i64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(dec("9223372036854775808").to_i64(), std::nullopt);
  EXPECT_EQ(dec("-9223372036854775808").to_i64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(dec("-9223372036854775809").to_i64(), std::nullopt);
  EXPECT_EQ(dec("-0.00").to_i64(), 0);
  EXPECT_EQ(dec("18446744073709551615").to_u64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(dec("18446744073709551616").to_u64(), std::nullopt);
  EXPECT_EQ(dec("-1").to_u64(), std::nullopt);
  EXPECT_EQ(dec("-0.00").to_u64(), 0u);
  EXPECT_EQ(dec("3.50").to_u64(), std::nullopt);
  EXPECT_EQ(Decimal::from_i64(std::numeric_limits<std::int64_t>::min()).to_string(),
            "-9223372036854775808");
  EXPECT_EQ(Decimal::from_u64(std::numeric_limits<std::uint64_t>::max()).to_string(),
            "18446744073709551615");
}

TEST(DecimalConvert, ToFloat) {
  EXPECT_EQ(dec("0.1").to_f64(), 0.1);
  EXPECT_EQ(dec("1.5").to_f64(), 1.5);
  EXPECT_EQ(dec("-2.50").to_f64(), -2.5);
  EXPECT_EQ(dec(kMax).to_f64(), 79228162514264337593543950336.0);
  EXPECT_EQ(dec("0.0000000000000000000000000001").to_f64(), 1e-28);
  EXPECT_EQ(dec("9007199254740993").to_f64(), 9007199254740992.0);  // ties to even
  const double nz = dec("-0").to_f64();
  EXPECT_EQ(nz, 0.0);
  EXPECT_TRUE(std::signbit(nz));
}

TEST(DecimalConvert, FromFloat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    Expect shortest;
    Expect exact;
  };
  const std::vector<Case> cases = {
      {0.1, "0.1", "0.1000000000000000055511151231"},
      {-2.5, "-2.5", "-2.5"},
      {123.456, "123.456", "123.45600000000000306954461848"},
      {1e20, "100000000000000000000", "100000000000000000000"},
      {1e-7, "0.0000001", "0.0000000999999999999999954748"},
      {39614081257132168796771975168.0, "39614081257132170000000000000",
       "39614081257132168796771975168"},
      {79228162514264328797450928128.0, "79228162514264330000000000000",
       "79228162514264328797450928128"},
      {79228162514264337593543950336.0, DecimalError::Overflow, DecimalError::Overflow},
      {1e300, DecimalError::Overflow, DecimalError::Overflow},
      {1e-30, "0", "0"},
      {5e-324, "0", "0"},
      {inf, DecimalError::NotFinite, DecimalError::NotFinite},
      {std::nan(""), DecimalError::NotFinite, DecimalError::NotFinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.in));
    EXPECT_RESULT(Decimal::from_f64(c.in), c.shortest);
    EXPECT_RESULT(Decimal::from_f64_exact(c.in), c.exact);
  }
  // Zeros keep the float's sign.
  EXPECT_TRUE(Decimal::from_f64(-0.0)->is_sign_negative());
  EXPECT_TRUE(Decimal::from_f64(-1e-30)->is_sign_negative());
  EXPECT_TRUE(Decimal::from_f64_exact(-0.0)->is_sign_negative());
  EXPECT_FALSE(Decimal::from_f64(0.0)->is_sign_negative());
}

// --- stored form --------------------------------------------------------------------------------

TEST(DecimalParts, RoundTrip) {
  for (const char* text : {"0", "-0", "1.50", "-1.50", kMax, kMin, "0.0000000000000000000000000001",
                           "-7.9228162514264337593543950335", "4294967296.123"}) {
    SCOPED_TRACE(text);
    const Decimal d = dec(text);
    auto from_parts = Decimal::from_parts(d.to_parts());
    ASSERT_TRUE(from_parts.has_value());
    EXPECT_TRUE(from_parts->same_representation(d));
    auto from_bytes = Decimal::from_bytes(d.to_bytes());
    ASSERT_TRUE(from_bytes.has_value());
    EXPECT_TRUE(from_bytes->same_representation(d));
    EXPECT_TRUE(Decimal::from_stored_parts(d.to_parts()).same_representation(d));
    EXPECT_EQ(from_bytes->to_string(), text);
  }
}

TEST(DecimalParts, Layout) {
  const Decimal d = dec("-1.50");
  EXPECT_EQ(d.to_parts(), (Decimal::Parts{0x8002'0000, 150, 0, 0}));
  const std::array<std::uint8_t, 16> want = {0x00, 0x00, 0x02, 0x80, 0x96, 0, 0, 0,
                                             0,    0,    0,    0,    0,    0, 0, 0};
  EXPECT_EQ(d.to_bytes(), want);
  const Decimal m = dec(kMax);
  EXPECT_EQ(m.to_parts(), (Decimal::Parts{0, 0xFFFF'FFFF, 0xFFFF'FFFF, 0xFFFF'FFFF}));
  EXPECT_RESULT(Decimal::from_parts(1, 2, 3, true, 28),
                "-0.0000000055340232229718589441");  // (3 * 2^64 + 2 * 2^32 + 1) / 10^28
}

TEST(DecimalParts, RejectsBadParts) {
  EXPECT_RESULT(Decimal::from_parts(1, 0, 0, false, 29), DecimalError::ScaleTooLarge);
  EXPECT_RESULT(Decimal::from_parts(Decimal::Parts{0x001D'0000, 1, 0, 0}),
                DecimalError::ScaleTooLarge);
  EXPECT_RESULT(Decimal::from_parts(Decimal::Parts{0x00FF'0000, 1, 0, 0}),
                DecimalError::ScaleTooLarge);
  EXPECT_RESULT(Decimal::from_parts(Decimal::Parts{0x0000'0001, 1, 0, 0}),
                DecimalError::UnknownFlags);
  EXPECT_RESULT(Decimal::from_parts(Decimal::Parts{0x4000'0000, 1, 0, 0}),
                DecimalError::UnknownFlags);
  const std::array<std::uint8_t, 15> short_bytes{};
  EXPECT_RESULT(Decimal::from_bytes(short_bytes), DecimalError::InvalidLength);
  EXPECT_RESULT(Decimal::from_mantissa(Decimal::kMaxMantissa + 1, false, 0),
                DecimalError::Overflow);
  EXPECT_RESULT(Decimal::from_mantissa(5, true, 29), DecimalError::ScaleTooLarge);
}

TEST(DecimalParts, LenientStoredReading) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t lo;
    const char* out;
  };
  const std::vector<Case> cases = {
      // Scale fields 29 to 31 come down to 28, rounding halves up.
      {0x001D'0000, 15, "0.0000000000000000000000000002"},
      {0x001D'0000, 14, "0.0000000000000000000000000001"},
      {0x801D'0000, 15, "-0.0000000000000000000000000002"},
      {0x001E'0000, 1049, "0.0000000000000000000000000010"},
      {0x001E'0000, 1050, "0.0000000000000000000000000011"},
      {0x001F'0000, 1500, "0.0000000000000000000000000002"},
      // Bits other than the scale field (16-20) and the sign are ignored.
      {0x0021'FFFF, 15, "1.5"},
      {0x7FE0'0000, 15, "15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(Decimal::from_stored_parts(Decimal::Parts{c.flags, c.lo, 0, 0}).to_string(), c.out);
  }
  // The largest mantissa at scale 31 rounds without carrying out of 96 bits.
  EXPECT_EQ(
      Decimal::from_stored_parts(Decimal::Parts{0x001F'0000, 0xFFFF'FFFF, 0xFFFF'FFFF, 0xFFFF'FFFF})
          .to_string(),
      "0.0079228162514264337593543950");
}

}  // namespace
}  // namespace mervik::val
