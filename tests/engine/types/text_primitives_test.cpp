#include <gtest/gtest.h>

#include <limits>

#include "engine/types/public_kind.hpp"
#include "engine/types/text_primitives.hpp"

namespace mervik::types {
namespace {

using K = PublicKind;

PublicKind literal(const KindLiteral& l) {
  PublicKind kind;
  kind.inner.emplace<K::Literal>().literal = l;
  return kind;
}

TEST(KindText, EveryFormOfKind) {
  const std::pair<PublicKind, std::string> cases[] = {
      {K::Any{}, "any"},
      {K::None{}, "none"},
      {K::Null{}, "null"},
      {K::Bool{}, "bool"},
      {K::Bytes{}, "bytes"},
      {K::Datetime{}, "datetime"},
      {K::Decimal{}, "decimal"},
      {K::Duration{}, "duration"},
      {K::Float{}, "float"},
      {K::Int{}, "int"},
      {K::Number{}, "number"},
      {K::Object{}, "object"},
      {K::String{}, "string"},
      {K::Uuid{}, "uuid"},
      {K::Regex{}, "regex"},
      {K::Range{}, "range"},
      {K::Function{{{K::Int{}}}, Box<PublicKind>(K::Bool{})}, "function"},
      {K::Table{}, "table"},
      {K::Table{{"a", "b-c"}}, "table<a | `b-c`>"},
      {K::Record{}, "record"},
      {K::Record{{"a", "b"}}, "record<a | b>"},
      {K::Geometry{}, "geometry"},
      {K::Geometry{{GeometryKind::Point, GeometryKind::MultiPolygon}},
       "geometry<point | multipolygon>"},
      {K::Either{{K::String{}, K::Int{}, K::None{}}}, "string | int | none"},
      {K::Either{}, ""},
      {K::array_of(K::String{}, 3), "array<string, 3>"},
      {K::set_of(K::Any{}), "set<any>"},
      {K::array_of(K::Record{{"t"}}), "array<record<t>>"},
      {K::File{}, "file"},
      {K::File{{"x-y", "z"}}, "file<x-y | z>"},
      {literal({std::string("it's")}), "\"it's\""},
      {literal({std::int64_t{-3}}), "-3"},
      {literal({2.5}), "2.5f"},
      {literal({std::numeric_limits<double>::infinity()}), "Infinity"},
      {literal({*Decimal::parse("1.5")}), "1.5dec"},
      {literal({Duration{90, 0}}), "1m30s"},
      {literal({KindLiteral::Array{{K::Record{}, K::Record{}}}}), "[record, record]"},
      {literal({KindLiteral::Object{{{"b", K::Int{}}, {"a-b", K::String{}}}}}),
       "{a-b: string, b: int}"},
      {literal({true}), "true"},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ(kind_text(kind), text);
    EXPECT_EQ(fmt::format("{}", kind), text);
  }
}

TEST(TextPrimitives, IdentifiersAreBareOrInBackticks) {
  const std::pair<std::string, std::string> cases[] = {
      {"user", "user"}, {"NaN", "NaN"},     {"Infinity", "Infinity"},
      {"a_1", "a_1"},   {"2fa", "`2fa`"},   {"", "``"},
      {"a-b", "`a-b`"}, {"a`b", "`a\\`b`"}, {"\xC3\xA9", "`\xC3\xA9`"},
  };
  for (const auto& [in, out] : cases) {
    std::string text;
    write_public_ident(in, text);
    EXPECT_EQ(text, out) << in;
  }
}

TEST(TextPrimitives, QuotedStringsChooseTheirQuoteAndEscape) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "'abc'"},
      {"it's", "\"it's\""},
      {"a\"b", "'a\\\"b'"},
      {"it's \"x\"", "\"it's \\\"x\\\"\""},
      {std::string("a\0b", 3), "'a\\0b'"},
      {"\b\t\n\f\r\\", "'\\u{8}\\t\\n\\f\\r\\\\'"},
      {"\xC3\xA9", "'\xC3\xA9'"},
  };
  for (const auto& [in, out] : cases) {
    std::string text;
    write_quoted_string(in, text);
    EXPECT_EQ(text, out);
  }
  std::string raw;
  EscapingWriter(raw, '\'', true).write("a\nb");
  EXPECT_EQ(raw, "a\nb");
}

TEST(TextPrimitives, DurationUnits) {
  const std::pair<Duration, std::string> cases[] = {
      {{90'061, 1'000'000}, "1d1h1m1s1ms"},
      {{0, 1'500'000}, "1ms500\u00b5s"},
      {{0, 7}, "7ns"},
      {{31'536'000, 0}, "1y"},
      {{0, 0}, "0ns"},
      {{31'536'000 + 604'800 * 2 + 5, 999'999'999}, "1y2w5s999ms999\u00b5s999ns"},
      {{std::numeric_limits<std::uint64_t>::max(), 0}, "584942417355y3w5d7h15s"},
  };
  for (const auto& [d, text] : cases) EXPECT_EQ(duration_text(d), text);
}

TEST(TextPrimitives, FloatsAreShortestAndPlain) {
  const std::pair<double, std::string> cases[] = {
      {1.0, "1"},
      {2.5, "2.5"},
      {-0.25, "-0.25"},
      {0.1, "0.1"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {-0.0, "-0"},
  };
  for (const auto& [f, text] : cases) {
    std::string out;
    write_float_text(f, out);
    EXPECT_EQ(out, text);
  }
  std::string longest;
  write_float_text(-std::numeric_limits<double>::denorm_min(), longest);
  EXPECT_EQ(longest.size(), 3u + 324u);  // "-0." then 324 fraction digits
}

TEST(TextPrimitives, SeparatorsIndentsRegexesAndFilePaths) {
  std::string s;
  write_separator(true, 2, s);
  EXPECT_EQ(s, ",\n\t\t");
  s.clear();
  write_separator(false, 2, s);
  EXPECT_EQ(s, ", ");
  s.clear();
  write_indent(true, 3, s);
  write_indent(false, 3, s);
  EXPECT_EQ(s, "\t\t\t");
  s.clear();
  write_regex_text("a/b/c", s);
  EXPECT_EQ(s, "/a\\/b\\/c/");
  EXPECT_EQ(escape_file_path("my docs/\xC3\xA9.x", true), "my\\ docs\\/\\\xC3\xA9.x");
  EXPECT_EQ(escape_file_path("/a b.txt", false), "/a\\ b.txt");
}

}  // namespace
}  // namespace mervik::types
