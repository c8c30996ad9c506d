#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/val/cast_error.hpp"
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

TEST(ValueSql, CompactTexts) {
  Object obj;
  obj.insert("a", Value(Array{I(1), I(2)}));
  Object keys;
  for (const char* k : {"a1", "1a", "a-b", "", "NaN", "nan"}) keys.insert(k, Value(true));
  const std::vector<std::pair<Value, std::string>> cases = {
      {Value(), "NONE"},
      {Value(Null{}), "NULL"},
      {S("abc"), "'abc'"},
      {S("it's"), "\"it's\""},
      {S("a'b\"c\\\n"), "\"a'b\\\"c\\\\\\n\""},
      {I(-7), "-7"},
      {F(3.0), "3f"},
      {F(0.1), "0.1f"},
      {F(-0.0), "-0f"},
      {F(1e21), "1000000000000000000000f"},
      {F(1.5e-7), "0.00000015f"},
      {F(std::numeric_limits<double>::infinity()), "Infinity"},
      {F(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {F(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {D("1.50"), "1.50dec"},
      {Value(Array{Value(), Value(Null{})}), "[NONE, NULL]"},
      {Value(Array{}), "[]"},
      {Value(Object()), "{  }"},
      {Value(obj), "{ a: [1, 2] }"},
      {Value(keys),
       "{ \"\": true, \"1a\": true, \"NaN\": true, \"a-b\": true, a1: true, nan: true }"},
      {Value(VecSet()), "{,}"},
      {Value(VecSet::from_values({I(1)})), "{1,}"},
      {Value(VecSet::from_values({I(2), I(1)})), "{1, 2}"},
      {Value(Duration{5'400, 0}), "1h30m"},
      {Value(*Datetime::parse_rfc3339("2024-05-01T10:00:00.250Z")), "d'2024-05-01T10:00:00.250Z'"},
      {Value(*Uuid::parse("0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b")),
       "u'0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b'"},
      {Value(Bytes(std::vector<std::uint8_t>{0x0A, 0xFF})), "b\"0AFF\""},
      {Value(Bytes()), "b\"\""},
      {Value::from_table("select"), "`select`"},
      {Value::from_table("Select"), "`Select`"},
      {Value::from_table("1t"), "`1t`"},
      {Value::from_table(""), "``"},
      {Value::from_table("item"), "item"},
      {Value(RecordId{"item", RecordIdKey(Strand("abc"))}), "item:abc"},
      {Value(RecordId{"item", RecordIdKey(std::int64_t{123})}), "item:123"},
      {Value(RecordId{"item", RecordIdKey(Strand("123"))}), "item:`123`"},
      {Value(RecordId{"item", RecordIdKey(Strand("1e10"))}), "item:1e10"},
      {Value(RecordId{"select", RecordIdKey(Strand("abc"))}), "select:abc"},
      {Value(RecordId{"item", RecordIdKey(Array{I(1), I(2)})}), "item:[1, 2]"},
      {Value(RecordId{"item", RecordIdKey(RecordIdKeyRange{
                                  Bound<RecordIdKey>::included(RecordIdKey(std::int64_t{1})),
                                  Bound<RecordIdKey>::included(RecordIdKey(std::int64_t{9}))})}),
       "item:1..=9"},
      {Value(File{"bucket/x", "a/b c"}), "f\"bucket\\/x:a/b\\ c\""},
      {Value(*Regex::parse("a/b")), "/a\\/b/"},
      {Value(*Regex::parse("a\\/b")), "/a\\\\/b/"},
      {Value(Range(Bound<Value>::included(I(1)), Bound<Value>::excluded(I(5)))), "1..5"},
      {Value(Range(Bound<Value>::included(I(1)), Bound<Value>::included(I(5)))), "1..=5"},
      {Value(Range(Bound<Value>::excluded(I(1)), Bound<Value>::excluded(I(5)))), "1>..5"},
      {Value(Range(Bound<Value>(), Bound<Value>())), ".."},
      {Value(Geometry(Point{-0.5, 10})), "(-0.5, 10)"},
      {Value(Geometry(Line{{{1, 2}, {3.5, 4}}})),
       "{ type: 'LineString', coordinates: [[1, 2], [3.5, 4]] }"},
      {Value(Geometry(GeometryCollection{{Geometry(Point{1, 2})}})),
       "{ type: 'GeometryCollection', geometries: [(1, 2)] }"},
      {Value(Closure(Closure::Builtin{})), "|| THROW \"builtin\""},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(v.to_sql(), text);
}

TEST(ValueSql, PrettyLayout) {
  Object obj;
  obj.insert("a", Value(Array{I(1), I(2)}));
  EXPECT_EQ(Value(obj).to_sql(QueryTextFormat::pretty_at(0)), "{\n\ta: [\n\t\t1,\n\t\t2\n\t]\n}");
  // A set never breaks lines itself; an array inside it still does.
  const Value set(VecSet::from_values({Value(Array{I(1)})}));
  EXPECT_EQ(Value(Array{set}).to_sql(QueryTextFormat::pretty_at(0)), "[\n\t{[\n\t\t1\n\t],}\n]");
  const std::string at255 = Value(Array{I(1)}).to_sql(QueryTextFormat::pretty_at(255));
  EXPECT_EQ(at255, "[\n" + std::string(255, '\t') + "1\n" + std::string(255, '\t') + "]");
}

TEST(ValueSql, CastAndCoerceMessages) {
  const CastError inner = CastError::invalid_kind(S("x"), "int");
  CastError key(CastError::ElementOf{Box<CastError>(inner), "object", std::string("k")});
  CastError index(CastError::ElementOf{Box<CastError>(key), "array<object>", std::size_t{2}});
  EXPECT_EQ(
      index.message(),
      "Could not cast into `int` using input `'x'` when casting value for key 'k' of `object` "
      "when casting element at index 2 of `array<object>`");
  CastError unknown(CastError::ElementOf{Box<CastError>(inner), "set", std::monostate{}});
  EXPECT_EQ(unknown.message(),
            "Could not cast into `int` using input `'x'` when casting an element of `set`");
  EXPECT_EQ(CastError(CastError::InvalidLength{3, "array<int, 2>"}).message(),
            "Expected `array<int, 2>` but found a collection of length `3`");
  EXPECT_EQ(CastError(CastError::RangeSizeLimit{
                          Box<Range>(Range(Bound<Value>::included(I(0)), Bound<Value>()))})
                .message(),
            "Casting range `0..` to an array would create an array larger then the max allocation "
            "limit.");
  CoerceError ce(CoerceError::ElementOf{Box<CoerceError>(CoerceError::invalid_kind(I(1), "string")),
                                        "array<string>", std::size_t{0}});
  EXPECT_EQ(ce.message(),
            "Expected `string` but found `1` when coercing element at index 0 of `array<string>`");
  ASSERT_NE(ce.from(), nullptr);
  EXPECT_TRUE(Value::eq(*ce.from(), I(1)));
}

}  // namespace
}  // namespace mervik::val
