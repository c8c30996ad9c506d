// The lexical number form: fixed examples, numeric order across Int, Float and Decimal, exact
// float round trips, and malformed lexical bytes.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "engine/key/lexical_number.hpp"
#include "engine/key/value_key_codec.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using test::hex;
using test::to_hex;

Key lexical(const DecimalShape& shape) {
  Key out;
  encode_lexical_number(shape, out);
  return out;
}

Key lexical_of(const val::Value& v) {
  const auto& n = *v.get_if<val::Number>();
  if (auto i = n.as_int()) return lexical(decimal_shape_of_i64(*i));
  if (auto f = n.as_float()) return lexical(decimal_shape_of_f64(*f));
  return lexical(decimal_shape_of_decimal(*n.as_decimal()));
}

TEST(LexicalNumber, Examples) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    val::Value number;
    const char* bytes;
  };
  const Case cases[] = {
      {test::int_value(1), "A0 19 19 20 00"},
      {test::int_value(10), "A0 19 1A 21 0F 00"},
      {test::float_value(0.5), "A0 19 18 60 00"},
      {test::int_value(-1), "40 E9 E8 DF 00"},
      {test::int_value(0), "80 00"},
      {test::float_value(-0.0), "80 00"},
      {test::decimal_value("-0.00"), "80 00"},
      {test::float_value(std::nan("")), "FF 00"},
      {test::float_value(inf), "C0 00"},
      {test::float_value(-inf), "20 00"},
      {test::decimal_value("1"), "A0 19 19 20 00"},
      {test::decimal_value("1.0"), "A0 19 19 21 0F 00"},
      {test::float_value(1.0), "A0 19 19 20 00"},
      {test::int_value(-10), "40 E9 E7 DE F0 00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(lexical_of(c.number)), c.bytes);
  }
}

TEST(LexicalNumber, NumericOrderAcrossKinds) {
  // -1.5 < -1 < 0 < 0.5 < 1 < 1.25 < 1.5 < 10 < 12 < 120, each in every kind.
  const std::vector<std::vector<val::Value>> ranks = {
      {test::float_value(-1.5), test::decimal_value("-1.5")},
      {test::int_value(-1), test::float_value(-1.0), test::decimal_value("-1")},
      {test::int_value(0), test::float_value(0.0), test::decimal_value("0")},
      {test::float_value(0.5), test::decimal_value("0.5")},
      {test::int_value(1), test::float_value(1.0), test::decimal_value("1")},
      {test::float_value(1.25), test::decimal_value("1.25")},
      {test::float_value(1.5), test::decimal_value("1.5")},
      {test::int_value(10), test::float_value(10.0), test::decimal_value("10")},
      {test::int_value(12), test::float_value(12.0), test::decimal_value("12")},
      {test::int_value(120), test::float_value(120.0), test::decimal_value("120")},
  };
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    for (std::size_t j = 0; j < ranks.size(); ++j) {
      for (const auto& a : ranks[i]) {
        for (const auto& b : ranks[j]) {
          auto ka = *encode_value_to_key(a, KeyValueForm::Index);
          auto kb = *encode_value_to_key(b, KeyValueForm::Index);
          if (i < j) {
            EXPECT_LT(ka, kb) << to_hex(ka) << " / " << to_hex(kb);
          } else if (i == j) {
            EXPECT_EQ(ka, kb) << to_hex(ka) << " / " << to_hex(kb);
          }
        }
      }
    }
  }
  // Extremes: the smallest integer, the largest decimal, the largest float.
  EXPECT_LT(lexical(decimal_shape_of_f64(-std::numeric_limits<double>::max())),
            lexical(decimal_shape_of_i64(std::numeric_limits<std::int64_t>::min())));
  EXPECT_LT(lexical(decimal_shape_of_i64(std::numeric_limits<std::int64_t>::max())),
            lexical(decimal_shape_of_decimal(val::Decimal::max())));
  EXPECT_LT(lexical(decimal_shape_of_decimal(val::Decimal::max())),
            lexical(decimal_shape_of_f64(std::numeric_limits<double>::max())));
  EXPECT_LT(
      lexical(decimal_shape_of_f64(std::numeric_limits<double>::denorm_min())),
      lexical(decimal_shape_of_decimal(*val::Decimal::parse("0.0000000000000000000000000001"))));
}

TEST(LexicalNumber, EveryFloatReadsBackExactly) {
  std::mt19937_64 rng(7);
  std::vector<double> samples = {0.1,
                                 1e-20,
                                 1e300,
                                 -1e300,
                                 5e-324,
                                 -5e-324,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::min(),
                                 123456789.125,
                                 -0.3};
  for (int i = 0; i < 2000; ++i) {
    double d = std::bit_cast<double>(rng());
    if (std::isfinite(d)) samples.push_back(d);
  }
  for (double d : samples) {
    auto key = encode_value_to_key(val::Value::from_float(d), KeyValueForm::Exact);
    ASSERT_TRUE(key);
    auto back = decode_value_from_key(*key, KeyValueForm::Exact);
    ASSERT_TRUE(back) << d;
    const auto* f = back->get_if<val::Number>()->as_float();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*f), std::bit_cast<std::uint64_t>(d)) << d;
  }
  // Neighbouring floats keep their order.
  for (double d : {1.0, 0.1, 1e300, 1e-300}) {
    EXPECT_LT(
        lexical(decimal_shape_of_f64(d)),
        lexical(decimal_shape_of_f64(std::nextafter(d, std::numeric_limits<double>::infinity()))));
  }
}

TEST(LexicalNumber, IntegersAndDecimalsReadBackWithTheirKindAndScale) {
  for (std::int64_t i :
       {std::numeric_limits<std::int64_t>::min(), std::int64_t{-10}, std::int64_t{0},
        std::int64_t{120}, std::numeric_limits<std::int64_t>::max()}) {
    auto key = *encode_value_to_key(test::int_value(i), KeyValueForm::Exact);
    auto back = *decode_value_from_key(key, KeyValueForm::Exact);
    EXPECT_EQ(*back.get_if<val::Number>()->as_int(), i);
  }
  for (const char* text : {"1.50", "-0.0001", "79228162514264337593543950335",
                           "0.0000000000000000000000000001", "120"}) {
    auto d = *val::Decimal::parse(text);
    auto key = *encode_value_to_key(val::Value::from_decimal(d), KeyValueForm::Exact);
    auto back = *decode_value_from_key(key, KeyValueForm::Exact);
    const auto* got = back.get_if<val::Number>()->as_decimal();
    ASSERT_NE(got, nullptr) << text;
    EXPECT_TRUE(got->same_representation(d)) << text << " " << got->to_string();
  }
}

TEST(LexicalNumber, MalformedBytesAreInvalid) {
  const char* cases[] = {
      "",             // nothing
      "10 00",        // no such class
      "A0 19",        // exponent cut short
      "A0 19 19 00",  // no digit
      "A0 19 19 B0",  // digit half above 10
      "A0 19 19 2C",  // low half 11
      "A0 19 19 21",  // digits never end
      "40 E9 E8",     // negative without digits
  };
  for (const char* c : cases) {
    auto r = decode_lexical_number(hex(c));
    ASSERT_FALSE(r) << c;
    EXPECT_EQ(r.error().kind(), KeyDecodeError::Kind::InvalidFormat) << c;
  }
  // Whatever follows the end of the digits is ignored.
  auto r = decode_lexical_number(hex("A0 19 19 20 00 77"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->digits, "1");
}

}  // namespace
}  // namespace mervik::key
