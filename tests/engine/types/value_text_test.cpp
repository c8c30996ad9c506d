// The query-language text and the JSON form of a table of values.
#include <gtest/gtest.h>

#include <limits>

#include "engine/types/public_value_json.hpp"
#include "engine/types/public_value_sql.hpp"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;

struct TextCase {
  PublicValue value;
  std::string sql;
  std::string json;
};

std::vector<TextCase> cases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Uuid u = uuid_of("0190D0B2-6A3E-7C1E-9B3F-2A1D4C5E6F70");
  return {
      {PublicValue(None{}), "NONE", "null"},
      {PublicValue(Null{}), "NULL", "null"},
      {B(true), "true", "true"},
      {I(-42), "-42", "-42"},
      {F(1.5), "1.5f", "1.5"},
      {F(1.0), "1f", "1.0"},
      {F(nan), "NaN", "null"},
      {F(-inf), "-Infinity", "null"},
      {D("1.50"), "1.50dec", "\"1.50\""},
      {D("-0.001"), "-0.001dec", "\"-0.001\""},
      {S("abc"), "'abc'", "\"abc\""},
      {S("it's"), "\"it's\"", "\"it's\""},
      {PublicValue(Bytes{}), "b\"\"", "[]"},
      {PublicValue(Bytes({0x0A, 0xFF})), "b\"0AFF\"", "[10,255]"},
      {PublicValue(Duration{5400, 0}), "1h30m", "\"1h30m\""},
      {PublicValue(Duration{1, 500'000'000}), "1s500ms", "\"1s500ms\""},
      {dt(1709211909, 120'000'000), "d'2024-02-29T13:05:09.120Z'", "\"2024-02-29T13:05:09.120Z\""},
      {dt(0, 1'500), "d'1970-01-01T00:00:00.000001500Z'", "\"1970-01-01T00:00:00.000001500Z\""},
      {dt(0, 1'500'000), "d'1970-01-01T00:00:00.001500Z'", "\"1970-01-01T00:00:00.001500Z\""},
      {dt(0, 5'000'000), "d'1970-01-01T00:00:00.005Z'", "\"1970-01-01T00:00:00.005Z\""},
      {dt(59, 1'500'000'000), "d'1970-01-01T00:00:60.500Z'", "\"1970-01-01T00:00:60.500Z\""},
      {dt(-1), "d'1969-12-31T23:59:59Z'", "\"1969-12-31T23:59:59Z\""},
      {dt(-60828688800), "d'0042-06-01T06:00:00Z'", "\"0042-06-01T06:00:00Z\""},
      {dt(253402300800), "d'+10000-01-01T00:00:00Z'", "\"+10000-01-01T00:00:00Z\""},
      {dt(-62198755200), "d'-0001-01-01T00:00:00Z'", "\"-0001-01-01T00:00:00Z\""},
      {PublicValue(u), "u'0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70'",
       "\"0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70\""},
      {geo(Point{1, 2.5}), "(1f, 2.5f)", R"({"coordinates":[1.0,2.5],"type":"Point"})"},
      {geo(Point{1, nan}), "(1f, NaN)", R"({"coordinates":[1.0,null],"type":"Point"})"},
      {geo(geometry::Line{{{0, 0}, {1, 1}}}),
       "{ type: 'LineString', coordinates: [[0f, 0f], [1f, 1f]] }",
       R"({"coordinates":[[0.0,0.0],[1.0,1.0]],"type":"LineString"})"},
      {geo(Polygon{{{0, 0}, {1, 0}, {0, 0}}, {{{0.5, 0.5}}}}),
       "{ type: 'Polygon', coordinates: [[[0f, 0f], [1f, 0f], [0f, 0f]], [[0.5f, 0.5f]]] }",
       R"({"coordinates":[[[0.0,0.0],[1.0,0.0],[0.0,0.0]],[[0.5,0.5]]],"type":"Polygon"})"},
      {geo(geometry::MultiPoint{}), "{ type: 'MultiPoint', coordinates: [] }",
       R"({"coordinates":[],"type":"MultiPoint"})"},
      {geo(geometry::MultiPoint{{{1, 2}}}), "{ type: 'MultiPoint', coordinates: [[1f, 2f]] }",
       R"({"coordinates":[[1.0,2.0]],"type":"MultiPoint"})"},
      {geo(geometry::MultiLine{{{{1, 2}}, {}}}),
       "{ type: 'MultiLineString', coordinates: [[[1f, 2f]], []] }",
       R"({"coordinates":[[[1.0,2.0]],[]],"type":"MultiLineString"})"},
      {geo(geometry::MultiPolygon{{Polygon{{{1, 2}}, {}}}}),
       "{ type: 'MultiPolygon', coordinates: [[[[1f, 2f]]]] }",
       R"({"coordinates":[[[[1.0,2.0]]]],"type":"MultiPolygon"})"},
      {geo(geometry::Collection{{Point{1, 2}}}),
       "{ type: 'GeometryCollection', geometries: [(1f, 2f)] }",
       R"({"geometries":[{"coordinates":[1.0,2.0],"type":"Point"}],"type":"GeometryCollection"})"},
      {PublicValue(Table{"person"}), "person", "\"person\""},
      {PublicValue(Table{"a-b"}), "`a-b`", "\"a-b\""},
      {rid("person", std::string("abc")), "person:abc", "\"person:abc\""},
      {rid("person", std::string("a_1")), "person:a_1", "\"person:a_1\""},
      {rid("person", std::string("123")), "person:`123`", "\"person:`123`\""},
      {rid("person", std::string("_")), "person:`_`", "\"person:`_`\""},
      {rid("person", std::string("")), "person:``", "\"person:``\""},
      {rid("person", std::string("\xC3\xA9t\xC3\xA9")), "person:`\xC3\xA9t\xC3\xA9`",
       "\"person:`\xC3\xA9t\xC3\xA9`\""},
      {rid("my table", std::int64_t{42}), "`my table`:42", "\"`my table`:42\""},
      {rid("t", u), "t:u'0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70'",
       "\"t:u'0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70'\""},
      {rid("t", PublicArray{I(1), S("a")}), "t:[1, 'a']", "\"t:[1, 'a']\""},
      {rid("t", object_of({{"a", I(1)}})), "t:{ a: 1 }", "\"t:{ a: 1 }\""},
      {rid("t", PublicRecordIdKeyRange{Excluded<PublicRecordIdKey>{std::int64_t{1}},
                                       Included<PublicRecordIdKey>{std::int64_t{5}}}),
       "t:>1..=5", "\"t:>1..=5\""},
      {rid("t", PublicRecordIdKeyRange{Included<PublicRecordIdKey>{std::string("a")}, Unbounded{}}),
       "t:a..", "\"t:a..\""},
      {rid("t", PublicRecordIdKeyRange{}), "t:..", "\"t:..\""},
      {PublicValue(File{"my docs", "/a b.txt"}), "f\"my\\ docs:/a\\ b.txt\"",
       R"("f\"my\\ docs:/a\\ b.txt\"")"},
      {range(excl(I(1)), incl(I(5))), "1>..=5", "\"1>..=5\""},
      {range(incl(I(1)), excl(I(5))), "1..5", "\"1..5\""},
      {range(Unbounded{}, excl(I(5))), "..5", "\"..5\""},
      {range(incl(I(1)), Unbounded{}), "1..", "\"1..\""},
      {regex("a/b/c"), "/a\\/b\\/c/", R"("/a\\/b\\/c/")"},
      {arr({}), "[]", "[]"},
      {arr({I(1), S("a")}), "[1, 'a']", "[1,\"a\"]"},
      {obj({}), "{  }", "{}"},
      {obj({{"b", I(3)}, {"a", I(2)}, {"1x", I(1)}, {"b c", I(4)}, {"", I(5)}}),
       "{ \"\": 5, \"1x\": 1, a: 2, b: 3, \"b c\": 4 }", R"({"":5,"1x":1,"a":2,"b":3,"b c":4})"},
      {obj({{"a-b", S("x\"y")}}), "{ \"a-b\": 'x\\\"y' }", R"({"a-b":"x\"y"})"},
      {set({}), "{,}", "[]"},
      {set({I(1)}), "{1,}", "[1]"},
      {set({I(2), I(1)}), "{1, 2}", "[1,2]"},
  };
}

TEST(ValueText, QueryLanguageTextAndJsonForm) {
  for (const auto& c : cases()) {
    EXPECT_EQ(sql_text(c.value), c.sql);
    EXPECT_EQ(into_json(c.value).dump(), c.json) << c.sql;
  }
}

TEST(ValueText, JsonBytesAreCompactAndSurviveInvalidUtf8) {
  const auto bytes = encode_json_bytes(obj({{"b", I(2)}, {"a", arr({I(1), S("x")})}}));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), R"({"a":[1,"x"],"b":2})");
  // A string holding invalid UTF-8 is written, not thrown on.
  const auto bad = encode_json_bytes(S("a\xFF"));
  EXPECT_EQ(std::string(bad.begin(), bad.end()), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace mervik::types
