#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/val/coerce_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

Value I(std::int64_t i) {
  return Value::from_int(i);
}
Value F(double f) {
  return Value::from_float(f);
}
Value D(const char* t) {
  return Value::from_decimal(Decimal::parse(t).value());
}
Value S(std::string_view s) {
  return Value::from_string(s);
}
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Value, KindNames) {
  const std::vector<std::pair<Value, std::string_view>> cases = {
      {Value(), "none"},
      {Value(Null{}), "null"},
      {Value(false), "bool"},
      {I(1), "int"},
      {F(1), "float"},
      {D("1"), "decimal"},
      {S("x"), "string"},
      {Value(Duration{}), "duration"},
      {Value(Datetime()), "datetime"},
      {Value(Uuid()), "uuid"},
      {Value(Array()), "array"},
      {Value(VecSet()), "set"},
      {Value(Object()), "object"},
      {Value(Geometry(Polygon{})), "geometry<polygon>"},
      {Value(Geometry(MultiLine{})), "geometry<multiline>"},
      {Value(Geometry(GeometryCollection{})), "geometry<collection>"},
      {Value(Bytes()), "bytes"},
      {Value::from_table("t"), "table"},
      {Value(RecordId{"t", RecordIdKey(std::int64_t{1})}), "record"},
      {Value(File{"b", "k"}), "file"},
      {Value(*Regex::parse("x")), "regex"},
      {Value(Range()), "range"},
      {Value(Closure(Closure::Builtin{})), "function"},
  };
  for (const auto& [v, name] : cases) EXPECT_EQ(v.kind_of(), name);
}

TEST(Value, Equality) {
  Object ab;
  ab.insert("a", I(1));
  ab.insert("b", I(2));
  Object ba;
  ba.insert("b", I(2));
  ba.insert("a", I(1));
  const Value closure(Closure(Closure::Builtin{}));
  struct Case {
    Value a;
    Value b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {I(1), F(1.0), true},
      {I(1), S("1"), false},
      {F(kNaN), F(kNaN), true},
      {F(0.0), F(-0.0), true},
      {Value(Geometry(Point{kNaN, 0})), Value(Geometry(Point{kNaN, 0})), false},
      {Value(Geometry(Point{-0.0, 0})), Value(Geometry(Point{0.0, 0})), true},
      {Value(Array{I(1), I(2)}), Value(Array{I(2), I(1)}), false},
      {Value(ab), Value(ba), true},
      {Value(RecordId{"t", RecordIdKey(std::int64_t{1})}),
       Value(RecordId{"t", RecordIdKey(Strand("1"))}), false},
      {Value(Range(Bound<Value>::included(I(1)), Bound<Value>::excluded(I(2)))),
       Value(Range(Bound<Value>::included(I(1)), Bound<Value>::included(I(2)))), false},
      {Value::from_table("x"), S("x"), false},
      {closure, closure, false},
      {Value(Array{I(1), D("2.0")}), Value(Array{F(1.0), I(2)}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Value::eq(c.a, c.b), c.equal) << c.a.to_sql() << " vs " << c.b.to_sql();
  }
}

TEST(Value, CoerceToI64) {
  struct Case {
    Value v;
    std::optional<std::int64_t> want;
  };
  const std::vector<Case> cases = {
      {I(-4), -4},
      {F(3.0), 3},
      {F(3.5), std::nullopt},
      {F(1e300), INT64_MAX},
      {F(-1e300), INT64_MIN},
      {F(kNaN), std::nullopt},
      {F(std::numeric_limits<double>::infinity()), std::nullopt},
      {D("12.000"), 12},
      {D("12.5"), std::nullopt},
      {D("9223372036854775808"), std::nullopt},
      {D("-9223372036854775808"), INT64_MIN},
      {D("0.000"), 0},
      {S("3"), std::nullopt},
  };
  for (const auto& c : cases) {
    Value v = c.v;
    auto r = std::move(v).coerce_to_i64();
    if (c.want) {
      ASSERT_TRUE(r.has_value()) << c.v.to_sql();
      EXPECT_EQ(*r, *c.want);
    } else {
      ASSERT_FALSE(r.has_value()) << c.v.to_sql();
      const auto* k = r.error().get_if<CoerceError::InvalidKind>();
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k->into, "int");
      EXPECT_TRUE(Value::eq(k->from, c.v) || c.v.to_sql() == "NaN");  // the value comes back
    }
  }
  EXPECT_EQ(std::move(Value(S("3"))).coerce_to_i64().error().message(),
            "Expected `int` but found `'3'`");
}

TEST(Value, OtherCoercionsAcceptOnlyTheirKind) {
  EXPECT_EQ(*Value(S("t")).coerce_to_string(), Strand("t"));
  auto bad = Value(Array{I(1)}).coerce_to_set();
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "Expected `set` but found `[1]`");
  EXPECT_FALSE(Value(VecSet()).coerce_to_array().has_value());
  EXPECT_FALSE(I(1).coerce_to_bool().has_value());
  EXPECT_EQ(*D("0.5").coerce_to_f64(), 0.5);
  EXPECT_EQ(I(1).coerce_to_geometry().error().message(), "Expected `geometry` but found `1`");
  EXPECT_EQ(I(1).coerce_to_closure().error().message(), "Expected `function` but found `1`");
}

// Hostile nesting: copying, comparing shallowly and destroying must not exhaust the stack.
TEST(Value, DeepNestingCopiesComparesAndDestroysWithoutRecursion) {
  constexpr int kDepth = 300'000;  // far beyond what recursion on an 8 MiB stack survives
  Value v = I(0);
  for (int i = 0; i < kDepth; ++i) {
    if (i % 3 == 0) {
      Array a;
      a.push_back(std::move(v));
      v = Value(std::move(a));
    } else if (i % 3 == 1) {
      Object o;
      o.insert("k", std::move(v));
      v = Value(std::move(o));
    } else {
      v = Value(Range(Bound<Value>::included(std::move(v)), Bound<Value>()));
    }
  }
  Value copy = v.clone();
  EXPECT_TRUE(copy.is_object() || copy.is_array() || copy.get_if<Range>() != nullptr);
  EXPECT_TRUE(Value::eq(v, copy));
  EXPECT_EQ(Value::cmp(v, copy), Ordering::Equal);
  EXPECT_EQ(Value::total_cmp(copy, v), std::weak_ordering::equivalent);
  // Walk both down a few levels to see that the copy is deep and independent.
  const Value* a = &v;
  const Value* b = &copy;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(a->index(), b->index());
    EXPECT_NE(a, b);
    if (const auto* arr = a->get_if<Array>()) {
      a = &(*arr)[0];
      b = &(*b->get_if<Array>())[0];
    } else if (const auto* obj = a->get_if<Object>()) {
      a = obj->get("k");
      b = b->get_if<Object>()->get("k");
    } else {
      a = a->get_if<Range>()->start.value();
      b = b->get_if<Range>()->start.value();
    }
  }
}

TEST(Value, MoveAssignFromOwnChild) {
  Value v(Array{Value(Array{I(7)})});
  Value& child = (*v.get_if<Array>())[0];
  v = std::move(child);
  ASSERT_TRUE(v.is_array());
  EXPECT_TRUE(Value::eq(v, Value(Array{I(7)})));
}

TEST(Value, ObjectRecordId) {
  Object o;
  EXPECT_EQ(object_record_id(o), nullptr);
  o.insert("id", Value(RecordId{"t", RecordIdKey(std::int64_t{3})}));
  ASSERT_NE(object_record_id(o), nullptr);
  EXPECT_EQ(object_record_id(o)->to_sql(), "t:3");
}

TEST(Kind, EqualityHashAndNone) {
  const Kind a = Kind::array_of(Kind(Kind::Int{}), 3);
  const Kind b = Kind::array_of(Kind(Kind::Int{}), 3);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a == Kind::array_of(Kind(Kind::Int{})));
  const Kind nan_lit = Kind::literal(KindLiteral::Float{kNaN});
  EXPECT_TRUE(nan_lit == nan_lit);
  EXPECT_FALSE(Kind(Kind::Int{}).allows_none());
  EXPECT_TRUE(Kind(Kind::Either{{Kind(Kind::Int{}), Kind(Kind::Either{{Kind(Kind::None{})}})}})
                  .allows_none());
  const Kind e =
      Kind::either_with_none(Kind(Kind::Either{{Kind(Kind::None{}), Kind(Kind::String{})}}));
  EXPECT_EQ(e.to_sql(), "none | string");
  EXPECT_EQ(Kind::either_with_none(Kind(Kind::None{})).to_sql(), "none");
}

TEST(Kind, QueryText) {
  std::vector<std::pair<Kind, std::string>> cases;
  cases.emplace_back(Kind(), "any");
  cases.emplace_back(Kind(Kind::Record{{"a", "b"}}), "record<a | b>");
  cases.emplace_back(Kind(Kind::Record{}), "record");
  cases.emplace_back(Kind::set_of(Kind()), "set");
  cases.emplace_back(Kind::array_of(Kind(Kind::String{}), 3), "array<string, 3>");
  cases.emplace_back(Kind(Kind::Geometry{{GeometryKind::Point, GeometryKind::MultiPolygon}}),
                     "geometry<point | multipolygon>");
  cases.emplace_back(Kind::literal(KindLiteral::String{"it's"}), "\"it's\"");
  cases.emplace_back(Kind::literal(KindLiteral::Float{1.5}), "1.5f");
  cases.emplace_back(Kind(Kind::File{{"b1", "b2"}}), "file<b1 | b2>");
  for (const auto& [k, text] : cases) EXPECT_EQ(k.to_sql(), text);
}

}  // namespace
}  // namespace mervik::val
