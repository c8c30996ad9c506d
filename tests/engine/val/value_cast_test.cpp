#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/val/generation_limit.hpp"
#include "engine/val/value_cast.hpp"
#include "engine/val/value_cast_kind.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

// The outcome of a cast as text: the result's query text, or "error: " and the message.
std::string cast_text(Value v, const Kind& k) {
  auto r = cast_to_kind(std::move(v), k);
  if (!r) return "error: " + r.error().message();
  return r->to_sql();
}

TEST(ValueCast, ScalarMatrix) {
  const Kind kbool(Kind::Bool{}), kint(Kind::Int{}), kfloat(Kind::Float{}), kdec(Kind::Decimal{}),
      knum(Kind::Number{}), kuuid(Kind::Uuid{}), kstr(Kind::String{});
  struct Case {
    Value in;
    Kind kind;
    std::string want;
  };
  const std::vector<Case> cases = {
      {S("true"), kbool, "true"},
      {S("false"), kbool, "false"},
      {S("True"), kbool, "error: Could not cast into `bool` using input `'True'`"},
      {S(" true"), kbool, "error: Could not cast into `bool` using input `' true'`"},
      {I(1), kbool, "error: Could not cast into `bool` using input `1`"},
      {F(3.0), kint, "3"},
      {F(3.5), kint, "error: Could not cast into `int` using input `3.5f`"},
      {F(1e300), kint, "9223372036854775807"},
      {F(-1e300), kint, "-9223372036854775808"},
      {F(std::nan("")), kint, "error: Could not cast into `int` using input `NaN`"},
      {S("+42"), kint, "42"},
      {S("-9223372036854775808"), kint, "-9223372036854775808"},
      {S("9223372036854775808"), kint,
       "error: Could not cast into `int` using input `'9223372036854775808'`"},
      {S("-"), kint, "error: Could not cast into `int` using input `'-'`"},
      {S("4.0"), kint, "error: Could not cast into `int` using input `'4.0'`"},
      {S("+-1"), kint, "error: Could not cast into `int` using input `'+-1'`"},
      {D("3.000"), kint, "3"},
      {D("100000000000000000000"), kint,
       "error: Could not cast into `int` using input `100000000000000000000dec`"},
      {I(7), kfloat, "7f"},
      {D("0.5"), kfloat, "0.5f"},
      {S("NaN"), kfloat, "NaN"},
      {S("inf"), kfloat, "Infinity"},
      {S("-Infinity"), kfloat, "-Infinity"},
      {S("1e400"), kfloat, "Infinity"},
      {S(".5"), kfloat, "0.5f"},
      {S("1."), kfloat, "1f"},
      {S("+1.5E-3"), kfloat, "0.0015f"},
      {S("1_0"), kfloat, "error: Could not cast into `float` using input `'1_0'`"},
      {S("abc"), kfloat, "error: Could not cast into `float` using input `'abc'`"},
      {S("1e"), kfloat, "error: Could not cast into `float` using input `'1e'`"},
      {S("1.500"), kdec, "1.5dec"},
      {S("1e3"), kdec, "1000dec"},
      {S("-0.000"), kdec, "0dec"},
      {S(""), kdec, "error: Could not cast into `decimal` using input `''`"},
      {F(std::nan("")), kdec, "error: Could not cast into `decimal` using input `NaN`"},
      {F(1e30), kdec,
       "error: Could not cast into `decimal` using input `1000000000000000000000000000000f`"},
      {F(0.1), kdec, "0.1dec"},
      {I(-5), kdec, "-5dec"},
      {S("12"), knum, "12"},
      {S("12.0"), knum, "12f"},
      {S("99999999999999999999"), knum, "100000000000000000000f"},
      {S("x"), knum, "error: Could not cast into `number` using input `'x'`"},
      {S("{550e8400-e29b-41d4-a716-446655440000}"), kuuid,
       "u'550e8400-e29b-41d4-a716-446655440000'"},
      {S("urn:uuid:550E8400-E29B-41D4-A716-446655440000"), kuuid,
       "u'550e8400-e29b-41d4-a716-446655440000'"},
      {S("550e8400"), kuuid, "error: Could not cast into `uuid` using input `'550e8400'`"},
      {Value(), kstr, "'NONE'"},
      {D("1.50"), kstr, "'1.50'"},
      {F(1.5), kstr, "'1.5f'"},
      {A({S("a")}), kstr, "\"['a']\""},
      {Value(Bytes(std::vector<std::uint8_t>{0xFF})), kstr,
       "error: Could not cast into `string` using input `b\"FF\"`"},
      {Value(), Kind(Kind::None{}), "NONE"},
      {Value(Null{}), Kind(Kind::None{}), "error: Could not cast into `none` using input `NULL`"},
      {Value(), Kind(Kind::Null{}), "error: Could not cast into `null` using input `NONE`"},
      {I(1), Kind(Kind::Object{}), "error: Could not cast into `object` using input `1`"},
      {I(1), Kind(Kind::Function{}), "error: Could not cast into `function` using input `1`"},
      {S("1h30m"), Kind(Kind::Duration{}), "1h30m"},
      {S("1h 30m"), Kind(Kind::Duration{}),
       "error: Could not cast into `duration` using input `'1h 30m'`"},
      {I(5), Kind(Kind::Duration{}), "error: Could not cast into `duration` using input `5`"},
      {S("2024-02-29"), Kind(Kind::Datetime{}), "d'2024-02-29T00:00:00Z'"},
      {S("2024-01-01T00:30:00+01:00"), Kind(Kind::Datetime{}), "d'2023-12-31T23:30:00Z'"},
      {S("2023-02-29"), Kind(Kind::Datetime{}),
       "error: Could not cast into `datetime` using input `'2023-02-29'`"},
      {S("a\\/b"), Kind(Kind::Regex{}), "/a\\/b/"},
      {S("("), Kind(Kind::Regex{}), "error: Could not cast into `regex` using input `'('`"},
      {Value(), Kind(Kind::Regex{}), "error: Could not cast into `regex` using input `NONE`"},
      {A({I(1), S("2"), S("+3")}), Kind(Kind::Bytes{}), "b\"010203\""},
      {A({I(256)}), Kind(Kind::Bytes{}), "error: Could not cast into `bytes` using input `[256]`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cast_text(c.in.clone(), c.kind), c.want)
        << c.in.to_sql() << " to " << c.kind.to_sql();
  }
}

TEST(ValueCast, RangesAndArrays) {
  const Kind karr(Kind::Array{Box<Kind>(Kind()), std::nullopt});
  const auto inc = [](std::int64_t i) { return Bound<Value>::included(I(i)); };
  const auto exc = [](std::int64_t i) { return Bound<Value>::excluded(I(i)); };
  EXPECT_EQ(cast_text(A({I(1), I(5)}), Kind(Kind::Range{})), "1..5");
  EXPECT_EQ(cast_text(A({I(1), I(2), I(3)}), Kind(Kind::Range{})),
            "error: Could not cast into `range` using input `[1, 2, 3]`");
  EXPECT_EQ(cast_text(R(inc(1), inc(3)), karr), "[1, 2, 3]");
  EXPECT_EQ(cast_text(R(inc(3), exc(1)), karr), "[]");
  EXPECT_EQ(cast_text(R(Bound<Value>::excluded(I(INT64_MAX)), inc(INT64_MAX)), karr), "[]");
  EXPECT_EQ(cast_text(R(inc(INT64_MIN), exc(INT64_MIN)), karr), "[]");
  EXPECT_EQ(cast_text(R(inc(1), Bound<Value>()), karr),
            "error: Casting range `1..` to an array would create an array larger then the max "
            "allocation limit.");
  EXPECT_EQ(cast_text(R(Bound<Value>::included(F(1.5)), inc(3)), karr),
            "error: Could not cast into `array` using input `1.5f..=3`");
  // Bounds are integral in any number kind; the range in the message has integer bounds.
  EXPECT_EQ(cast_text(R(Bound<Value>::included(F(2.0)), Bound<Value>::excluded(D("4"))), karr),
            "[2, 3]");
  EXPECT_EQ(cast_text(R(Bound<Value>(), Bound<Value>::included(D("4.0"))), karr),
            "error: Casting range `..=4` to an array would create an array larger then the max "
            "allocation limit.");
  // The limit applies to last - first: limit + 1 elements still convert.
  const auto limit = static_cast<std::int64_t>(generation_allocation_limit());
  auto big = cast_to_array(R(inc(0), exc(limit + 1)));
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->size(), static_cast<std::size_t>(limit + 1));
  EXPECT_EQ(
      cast_text(R(inc(0), exc(limit + 2)), karr),
      fmt::format(
          "error: Casting range `0..{}` to an array would create an array larger then the max "
          "allocation limit.",
          limit + 2));
  // Extreme bounds: the span is computed without overflow.
  EXPECT_EQ(cast_text(R(inc(INT64_MIN), inc(INT64_MAX)), karr),
            "error: Casting range `-9223372036854775808..=9223372036854775807` to an array would "
            "create an "
            "array larger then the max allocation limit.");
  EXPECT_EQ(cast_text(SetOf({I(3), I(1)}), karr), "[1, 3]");
  EXPECT_EQ(cast_text(Value(Bytes(std::vector<std::uint8_t>{0, 255})), karr), "[0, 255]");
  EXPECT_EQ(cast_text(I(1), karr), "error: Could not cast into `array` using input `1`");
}

TEST(ValueCast, PointsAndGeometries) {
  auto p = cast_to_point(A({I(1), F(2.5)}));
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x, 1.0);
  EXPECT_EQ(p->y, 2.5);
  EXPECT_EQ(cast_to_point(A({I(1), S("2")})).error().message(),
            "Could not cast into `point` using input `[1, '2']`");
  const Kind point(Kind::Geometry{{GeometryKind::Point}});
  const Kind polygon(Kind::Geometry{{GeometryKind::Polygon}});
  const Kind point_or_line(Kind::Geometry{{GeometryKind::Point, GeometryKind::Line}});
  EXPECT_EQ(cast_text(A({I(1), F(2.5)}), point), "(1, 2.5)");
  EXPECT_EQ(cast_text(A({I(1), I(2), I(3)}), point),
            "error: Could not cast into `geometry` using input `[1, 2, 3]`");
  EXPECT_EQ(cast_text(A({I(1), S("a")}), point),
            "error: Could not cast into `geometry` using input `[1, 'a']`");
  EXPECT_EQ(cast_text(A({I(1), I(2)}), polygon),
            "error: Could not cast into `geometry` using input `[1, 2]`");
  const Value line(Geometry(Line{{Point{0, 0}, Point{1, 1}}}));
  EXPECT_EQ(cast_text(line.clone(), point_or_line), line.to_sql());
  EXPECT_EQ(cast_text(I(1), Kind(Kind::Geometry{})),
            "error: Could not cast into `geometry` using input `1`");
}

TEST(ValueCast, NamedKinds) {
  const Kind user(Kind::Table{{"user"}});
  const Kind user_post(Kind::Table{{"user", "post"}});
  EXPECT_EQ(cast_text(I(5), Kind(Kind::Table{})), "`5`");
  EXPECT_EQ(cast_text(Value(), Kind(Kind::Table{})), "`NONE`");
  EXPECT_EQ(cast_text(S("user"), user), "user");
  EXPECT_EQ(cast_text(S("post"), user),
            "error: Could not cast into `table<user>` using input `'post'`");
  EXPECT_EQ(cast_text(I(1), user_post),
            "error: Could not cast into `table<user|post>` using input `1`");

  const Kind record_user(Kind::Record{{"user"}});
  EXPECT_EQ(cast_text(S("user:1"), record_user), "user:1");
  EXPECT_EQ(cast_text(S("user:⟨a b⟩"), Kind(Kind::Record{})), "user:`a b`");
  EXPECT_EQ(cast_text(S("post:1"), record_user),
            "error: Could not cast into `record<user>` using input `'post:1'`");
  EXPECT_EQ(cast_text(S("nope"), record_user),
            "error: Could not cast into `record<user>` using input `'nope'`");
  EXPECT_EQ(cast_text(S("nope"), Kind(Kind::Record{})),
            "error: Could not cast into `record` using input `'nope'`");

  const Value file(File{"b", "k"});
  EXPECT_EQ(cast_text(file.clone(), Kind(Kind::File{{"a"}})),
            "error: Could not cast into `file<a>` using input `f\"b:k\"`");
  EXPECT_EQ(cast_text(file.clone(), Kind(Kind::File{{"a", "b"}})), "f\"b:k\"");
  EXPECT_EQ(cast_text(I(1), Kind(Kind::File{{"a"}})),
            "error: Could not cast into `file` using input `1`");
}

TEST(ValueCast, Collections) {
  const Kind kint(Kind::Int{});
  EXPECT_EQ(cast_text(A({S("1"), F(2.0), I(3)}), KArray(kint)), "[1, 2, 3]");
  EXPECT_EQ(cast_text(A({S("1"), S("x")}), KArray(kint)),
            "error: Could not cast into `int` using input `'x'` when casting element at index 1 of "
            "`array<int>`");
  // The length is checked before any element.
  EXPECT_EQ(cast_text(A({I(1), I(2), S("x")}), KArray(kint, 2)),
            "error: Expected `array<int,2>` but found a collection of length `3`");
  EXPECT_EQ(cast_text(A({I(1), I(1)}), KArray(kint, 2)), "[1, 1]");
  EXPECT_EQ(cast_text(A({I(3), S("1"), I(1), I(2)}), KSet(kint)), "{1, 2, 3}");
  EXPECT_EQ(cast_text(A({I(1), I(1), I(2)}), KSet(kint, 2)), "{1, 2}");
  EXPECT_EQ(cast_text(A({I(1), I(1), I(2)}), KSet(kint, 3)),
            "error: Expected `set<int,3>` but found a collection of length `2`");
  EXPECT_EQ(cast_text(A({I(1), S("1")}), KSet(kint, 2)),
            "error: Expected `set<int,2>` but found a collection of length `1`");
  EXPECT_EQ(cast_text(A({I(1), S("y")}), KSet(kint)),
            "error: Could not cast into `int` using input `'y'` when casting element at index 1 of "
            "`set<int>`");
  EXPECT_EQ(cast_text(R(Bound<Value>::included(I(1)), Bound<Value>::excluded(I(4))), KArray(kint)),
            "[1, 2, 3]");
  // Nested collections name the inner position first.
  EXPECT_EQ(cast_text(A({A({I(1), S("z")})}), KArray(KArray(kint))),
            "error: Could not cast into `int` using input `'z'` when casting element at index 1 of "
            "`array<int>` when casting element at index 0 of `array<array<int>>`");
}

TEST(ValueCast, EitherChoosesTheFirstAlternativeThatHolds) {
  const Kind kint(Kind::Int{}), kstr(Kind::String{}), kbool(Kind::Bool{}), kdec(Kind::Decimal{});
  EXPECT_EQ(cast_text(S("12"), KEither({kint, kstr})), "12");
  EXPECT_EQ(cast_text(S("abc"), KEither({kint, kstr})), "'abc'");
  EXPECT_EQ(cast_text(D("1.5"), KEither({kint, kstr})), "'1.5'");
  EXPECT_EQ(cast_text(D("1.5"), KEither({kint, kbool})),
            "error: Could not cast into `int | bool` using input `1.5dec`");
  EXPECT_EQ(cast_text(S("inf"), KEither({kdec, kstr})), "'inf'");
  EXPECT_EQ(cast_text(S("post"), KEither({Kind(Kind::Table{{"user"}}), kstr})), "'post'");
  EXPECT_EQ(cast_text(SetOf({I(1), I(2)}), KEither({KArray(kint), kstr})), "'{1, 2}'");
  EXPECT_EQ(cast_text(Value(Null{}), KEither({kint, kstr})),
            "error: Could not cast into `int | string` using input `NULL`");
  // A sized set whose elements become equal when cast is no candidate.
  EXPECT_EQ(cast_text(SetOf({I(1), S("1")}), KEither({KSet(kint, 2), kstr})), "\"{1, '1'}\"");
}

TEST(ValueCast, PredicateAgreesWithTheCast) {
  // Wherever the predicate holds, the cast succeeds (the either cast relies on it).
  const std::vector<Kind> kinds = {
      Kind(Kind::Bool{}),
      Kind(Kind::Int{}),
      Kind(Kind::Float{}),
      Kind(Kind::Decimal{}),
      Kind(Kind::Number{}),
      Kind(Kind::String{}),
      Kind(Kind::Uuid{}),
      Kind(Kind::Regex{}),
      Kind(Kind::Duration{}),
      Kind(Kind::Datetime{}),
      Kind(Kind::Bytes{}),
      Kind(Kind::Range{}),
      Kind(Kind::Table{}),
      Kind(Kind::Table{{"user"}}),
      Kind(Kind::Record{}),
      Kind(Kind::Object{}),
      KArray(Kind(Kind::Int{})),
      KSet(Kind(Kind::Int{}), 2),
      KArray(Kind(Kind::Float{}), 2),
      Kind::literal(KindLiteral(KindLiteral::Integer{1})),
      Kind::literal(KindLiteral(KindLiteral::Float{1.0})),
  };
  const std::vector<Value> values = {
      Value(),
      Value(Null{}),
      Value(true),
      I(1),
      I(0),
      F(1.0),
      F(1.5),
      F(std::nan("")),
      F(1e300),
      D("1"),
      D("1.5"),
      D("100000000000000000000.5"),
      S("1"),
      S("1.5"),
      S("true"),
      S("inf"),
      S("nan"),
      S("1h"),
      S("2024-01-01"),
      S("user"),
      S("user:1"),
      S("("),
      S("550e8400-e29b-41d4-a716-446655440000"),
      A({I(1), I(2)}),
      A({I(1), S("2")}),
      A({S("x")}),
      SetOf({I(1), S("1")}),
      SetOf({I(1), I(2)}),
      Value(Bytes(std::vector<std::uint8_t>{0x61})),
      Value(Bytes(std::vector<std::uint8_t>{0xC3})),
      O({{"a", I(1)}}),
  };
  for (const Kind& k : kinds) {
    for (const Value& v : values) {
      if (can_cast_to_kind(v, k)) {
        EXPECT_TRUE(cast_to_kind(v.clone(), k).has_value()) << v.to_sql() << " to " << k.to_sql();
      }
    }
  }
  EXPECT_FALSE(can_cast_to_kind(Value(), Kind(Kind::String{})));
  EXPECT_FALSE(can_cast_to_kind(S("user:1"), Kind(Kind::Record{{"user"}})));
  EXPECT_FALSE(can_cast_to_kind(A({I(1), I(2)}), Kind(Kind::Geometry{{GeometryKind::Point}})));
  EXPECT_TRUE(can_cast_to_kind(A({I(1), S("x")}), Kind(Kind::Range{})));
}

TEST(ValueCast, Literals) {
  const Kind one(Kind::literal(KindLiteral(KindLiteral::Integer{1})));
  EXPECT_EQ(cast_text(I(1), one), "1");
  EXPECT_EQ(cast_text(F(1.0), one), "error: Could not cast into `1` using input `1f`");
  KindLiteral::Object shape;
  shape.fields.insert("a", Kind(Kind::Int{}));
  shape.fields.insert("b", Kind::either_with_none(Kind(Kind::String{})));
  const Kind obj(Kind::literal(KindLiteral(std::move(shape))));
  EXPECT_TRUE(cast_to_kind(O({{"a", I(1)}}), obj).has_value());
  EXPECT_TRUE(cast_to_kind(O({{"a", F(1.0)}, {"b", S("x")}}), obj).has_value());
  EXPECT_FALSE(cast_to_kind(O({{"a", I(1)}, {"c", I(2)}}), obj).has_value());
  EXPECT_FALSE(cast_to_kind(O({{"b", S("x")}}), obj).has_value());
}

TEST(ValueCast, RegexCastKeepsThePatternMinusEscapedSlashes) {
  auto r = cast_to_regex(S("a\\/b"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->pattern(), "a/b");
  EXPECT_TRUE(r->is_match("xa/bx"));
}

}  // namespace
}  // namespace mervik::val
