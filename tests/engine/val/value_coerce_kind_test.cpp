#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/val/kind_option.hpp"
#include "engine/val/value_coerce_kind.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

std::string coerce_text(Value v, const Kind& k) {
  auto r = coerce_to_kind(std::move(v), k);
  if (!r) return "error: " + r.error().message();
  return r->to_sql();
}

TEST(ValueCoerceKind, Table) {
  const Kind kint(Kind::Int{}), kfloat(Kind::Float{}), kdec(Kind::Decimal{}), kstr(Kind::String{});
  const Kind user_post(Kind::Table{{"user", "post"}});
  const Value point(Geometry(Point{1, 2}));
  struct Case {
    Value in;
    Kind kind;
    std::string want;
  };
  const std::vector<Case> cases = {
      {I(7), kfloat, "7f"},
      {F(7.0), kint, "7"},
      {F(7.5), kint, "error: Expected `int` but found `7.5f`"},
      {F(1e300), kint, "9223372036854775807"},
      {F(-1e300), kint, "-9223372036854775808"},
      {F(std::numeric_limits<double>::infinity()), kint,
       "error: Expected `int` but found `Infinity`"},
      {F(std::numeric_limits<double>::infinity()), kdec,
       "error: Expected `decimal` but found `Infinity`"},
      {D("4.000"), kint, "4"},
      {D("4.5"), kint, "error: Expected `int` but found `4.5dec`"},
      {D("100000000000000000000"), kint,
       "error: Expected `int` but found `100000000000000000000dec`"},
      {S("5"), kint, "error: Expected `int` but found `'5'`"},
      {I(5), kstr, "error: Expected `string` but found `5`"},
      {S("user"), Kind(Kind::Table{}), "user"},
      {Value::from_table("user"), Kind(Kind::Table{}), "error: Expected `string` but found `user`"},
      {Value::from_table("user"), user_post, "user"},
      {S("post"), user_post, "post"},
      {I(42), Kind(Kind::Record{{"user", "post"}}),
       "error: Expected `record<user|post>` but found `42`"},
      {point.clone(), Kind(Kind::Geometry{{GeometryKind::Polygon}}),
       "error: Expected `geometry` but found `(1, 2)`"},
      {A({I(1), S("a")}), KArray(kint),
       "error: Expected `int` but found `'a'` when coercing element at index 1 of `array<int>`"},
      {A({I(1), I(2), I(3)}), KArray(kint, 2),
       "error: Expected `array<int,2>` but found a collection of length `3`"},
      {A({I(1), I(2), I(3)}), KArray(kstr, 2),
       "error: Expected `array<string,2>` but found a collection of length `3`"},
      {A({}), KArray(kint, 0), "[]"},
      {A({}), KArray(kint, 1),
       "error: Expected `array<int,1>` but found a collection of length `0`"},
      {SetOf({I(2), F(1.5)}), KSet(kfloat), "{1.5f, 2f}"},
      {SetOf({I(1), I(2)}), KArray(kint), "error: Expected `array` but found `{1, 2}`"},
      {A({I(1)}), KSet(kint), "error: Expected `set` but found `[1]`"},
      {S("5"), KEither({kint, kstr}), "'5'"},
      {I(5), KEither({kint, kstr}), "5"},
      {Value(Null{}), KEither({kint, kstr}), "error: Expected `int | string` but found `NULL`"},
      {Value(File{"b", "k"}), Kind(Kind::File{{"a", "c"}}),
       "error: Expected `file<a|c>` but found `f\"b:k\"`"},
      {I(1), Kind(Kind::File{{"a"}}), "error: Expected `file` but found `1`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coerce_text(c.in.clone(), c.kind), c.want)
        << c.in.to_sql() << " to " << c.kind.to_sql();
    EXPECT_EQ(can_coerce_to_kind(c.in, c.kind), !c.want.starts_with("error"))
        << c.in.to_sql() << " to " << c.kind.to_sql();
  }
}

TEST(ValueCoerceKind, LiteralsMatchNumbersByValue) {
  const Kind one(Kind::literal(KindLiteral(KindLiteral::Integer{1})));
  EXPECT_EQ(coerce_text(F(1.0), one), "1f");
  EXPECT_EQ(coerce_text(D("1"), one), "1dec");
  EXPECT_EQ(coerce_text(I(2), one), "error: Expected `1` but found `2`");
  KindLiteral::Object shape;
  shape.fields.insert("a", Kind(Kind::Int{}));
  shape.fields.insert("b", Kind::either_with_none(Kind(Kind::String{})));
  const Kind obj(Kind::literal(KindLiteral(std::move(shape))));
  EXPECT_TRUE(can_coerce_to_kind(O({{"a", I(1)}}), obj));
  EXPECT_EQ(coerce_text(O({{"a", F(1.0)}, {"b", S("x")}}), obj), "{ a: 1f, b: 'x' }");
  EXPECT_FALSE(can_coerce_to_kind(O({{"a", I(1)}, {"c", I(2)}}), obj));
  EXPECT_FALSE(can_coerce_to_kind(O({{"b", S("x")}}), obj));
}

TEST(ValueCoerceKind, SizedSetsCountDistinctConvertedElements) {
  // A String and a Table of one name become the same table: the test agrees with the coercion.
  const Kind users(KSet(Kind(Kind::Table{{"user"}}), 2));
  const Value v = SetOf({S("user"), Value::from_table("user")});
  EXPECT_FALSE(can_coerce_to_kind(v, users));
  EXPECT_EQ(coerce_text(v.clone(), users),
            "error: Expected `set<table<user>,2>` but found a collection of length `1`");
  // So an either passes over it instead of stopping the process.
  EXPECT_EQ(coerce_text(v.clone(), KEither({users, Kind(Kind::Any{})})), v.to_sql());
}

TEST(ValueCoerceKind, ListsOfNumbersAndTexts) {
  auto nums = coerce_to_number_vec(A({I(1), F(2.5), D("3")}));
  ASSERT_TRUE(nums.has_value());
  ASSERT_EQ(nums->size(), 3U);
  EXPECT_TRUE((*nums)[0].is_int());
  EXPECT_TRUE((*nums)[1].is_float());
  EXPECT_TRUE((*nums)[2].is_decimal());
  EXPECT_TRUE(coerce_to_number_vec(A({}))->empty());
  EXPECT_TRUE(coerce_to_string_vec(A({}))->empty());
  EXPECT_EQ(coerce_to_number_vec(SetOf({I(1)})).error().message(),
            "Expected `array<number>` but found `{1,}`");
  EXPECT_EQ(
      coerce_to_number_vec(A({I(1), S("a")})).error().message(),
      "Expected `number` but found `'a'` when coercing element at index 1 of `array<number>`");
  EXPECT_EQ(coerce_to_string_vec(A({S("a"), I(1)})).error().message(),
            "Expected `string` but found `1` when coercing element at index 1 of `array<string>`");
  EXPECT_EQ(
      coerce_to_number_vec(A({A({I(1)})})).error().message(),
      "Expected `number` but found `[1]` when coercing element at index 0 of `array<number>`");
  auto texts = coerce_to_string_vec(A({S("a"), S("b")}));
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(*texts, (std::vector<std::string>{"a", "b"}));
}

TEST(KindOption, NormalisesTheUnion) {
  const Kind kint(Kind::Int{}), kstr(Kind::String{}), knone(Kind::None{}), kany(Kind::Any{});
  EXPECT_EQ(option_of(kstr).to_sql(), "none | string");
  EXPECT_EQ(option_of(knone).to_sql(), "none");
  EXPECT_EQ(option_of(KEither({kstr, knone})).to_sql(), "none | string");
  EXPECT_EQ(option_of(KEither({kint, KEither({kstr, kint})})).to_sql(), "none | int | string");
  EXPECT_EQ(option_of(kany).to_sql(), "none | any");
  // A union inside an array stays one member.
  EXPECT_EQ(option_of(KArray(KEither({kint, kstr}))).to_sql(), "none | array<int | string>");
}

}  // namespace
}  // namespace mervik::val
