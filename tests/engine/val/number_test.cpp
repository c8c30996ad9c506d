#include "engine/val/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace mervik::val {
namespace {

Number I(std::int64_t i) {
  return Number::from_int(i);
}
Number F(double f) {
  return Number::from_float(f);
}
Number D(const char* text) {
  return Number::from_decimal(Decimal::parse(text).value());
}
double nan_with_sign(bool negative) {
  return negative ? -std::numeric_limits<double>::quiet_NaN()
                  : std::numeric_limits<double>::quiet_NaN();
}

struct CmpCase {
  Number a;
  Number b;
  int expected;  // -1, 0, 1
};

TEST(Number, OrderAcrossKinds) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<CmpCase> cases = {
      {I(3), F(3.0), 0},
      {I(3), F(3.5), -1},
      {I(-3), F(-3.5), 1},
      {I(9007199254740993), F(9007199254740992.0), 1},  // not rounded to a float
      {I(INT64_MAX), F(9223372036854775808.0), -1},
      {F(-0.0), F(0.0), 0},
      {I(0), F(-0.0), 0},
      {F(nan_with_sign(false)), F(inf), 1},
      {F(nan_with_sign(true)), F(-inf), -1},
      {I(1), F(nan_with_sign(true)), 1},
      {I(INT64_MAX), F(nan_with_sign(false)), -1},
      {I(5), D("5.00"), 0},
      {D("1.50"), D("1.5"), 0},
      {F(0.5), D("0.5"), 0},
      {F(0.1), D("0.1"), 0},
      {F(0.1), D("0.10000000000000001"), -1},
      {F(2.5), D("2.4"), 1},
      {F(-2.5), D("-2.4"), -1},
      {F(inf), D("79228162514264337593543950335"), 1},
      {F(1e30), D("79228162514264337593543950335"), 1},
      {F(1e-30), D("0"), 1},  // a tiny float is above zero, as it is above the integer 0
      {F(-1e-30), D("0"), -1},
      {D("0.0000000000000000000000000001"), F(1e-30), 1},
  };
  for (const auto& c : cases) {
    const auto o = Number::cmp(c.a, c.b);
    const int got = o < 0 ? -1 : (o > 0 ? 1 : 0);
    EXPECT_EQ(got, c.expected) << c.a.to_sql() << " vs " << c.b.to_sql();
    const auto r = Number::cmp(c.b, c.a);
    EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), -c.expected) << "reversed " << c.a.to_sql();
    EXPECT_EQ(Number::eq(c.a, c.b), c.expected == 0);
    if (c.expected == 0) {
      EXPECT_EQ(c.a.hash(), c.b.hash()) << c.a.to_sql();
    }
  }
}

TEST(Number, FloatEqualityByBitsOrZeros) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double other_nan = std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | 1);
  EXPECT_TRUE(Number::eq(F(nan), F(nan)));
  EXPECT_FALSE(Number::eq(F(nan), F(other_nan)));
  EXPECT_TRUE(Number::eq(F(0.0), F(-0.0)));
  EXPECT_EQ(F(0.0).hash(), F(-0.0).hash());
}

// Mixing the three kinds must still be a strict weak order (sorting and sets rely on it).
TEST(Number, OrderIsTransitiveOverAMixedPool) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Number> pool = {I(0),
                              I(1),
                              I(-1),
                              I(2),
                              I(INT64_MIN),
                              I(INT64_MAX),
                              F(0.0),
                              F(-0.0),
                              F(0.1),
                              F(0.30000000000000004),
                              F(1.0),
                              F(1.5),
                              F(-1.5),
                              F(1e-30),
                              F(-1e-300),
                              F(1e19),
                              F(9223372036854775808.0),
                              F(inf),
                              F(-inf),
                              F(nan_with_sign(false)),
                              F(nan_with_sign(true)),
                              D("0"),
                              D("0.1"),
                              D("0.3"),
                              D("0.30000000000000004"),
                              D("0.1000000000000000055511151231"),
                              D("1.00"),
                              D("1.5"),
                              D("-1.5"),
                              D("9223372036854775808"),
                              D("10000000000000000000"),
                              D("0.0000000000000000000000000001")};
  const auto sign = [](std::weak_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
  for (const Number& a : pool) {
    for (const Number& b : pool) {
      const int ab = sign(Number::cmp(a, b));
      EXPECT_EQ(ab, -sign(Number::cmp(b, a)));
      for (const Number& c : pool) {
        const int bc = sign(Number::cmp(b, c));
        const int ac = sign(Number::cmp(a, c));
        if (ab <= 0 && bc <= 0) {
          EXPECT_LE(ac, 0) << a.to_sql() << " " << b.to_sql() << " " << c.to_sql();
        }
        if (ab == 0 && bc == 0) {
          EXPECT_EQ(ac, 0) << a.to_sql() << " " << b.to_sql() << " " << c.to_sql();
        }
      }
    }
  }
}

TEST(Number, ToIndex) {
  EXPECT_EQ(I(5).to_index(), std::optional<std::uint64_t>(5));
  EXPECT_FALSE(I(-1).to_index());
  EXPECT_EQ(F(-0.0).to_index(), std::optional<std::uint64_t>(0));
  EXPECT_FALSE(F(1.5).to_index());
  EXPECT_FALSE(F(18446744073709551616.0).to_index());
  EXPECT_FALSE(F(std::numeric_limits<double>::quiet_NaN()).to_index());
  EXPECT_EQ(D("7.000").to_index(), std::optional<std::uint64_t>(7));
  EXPECT_FALSE(D("7.5").to_index());
}

}  // namespace
}  // namespace mervik::val
