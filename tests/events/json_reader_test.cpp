// The JSON reader and writer the contents share: the tree, its error texts, the text form.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {
namespace {

TEST(JsonParse, KeepsRepeatedMembersInTextOrder) {
  auto v = parse_json(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(v.has_value());
  const auto* obj = v->as_object();
  ASSERT_EQ(obj->size(), 3u);
  EXPECT_EQ((*obj)[0].name, "b");
  EXPECT_EQ((*obj)[2].name, "b");
  EXPECT_EQ(*v->find("b")->as_unsigned(), 3u);
  EXPECT_EQ(to_json_text(normalized(*v)), R"({"a":2,"b":3})");
}

TEST(JsonParse, NumbersKeepTheirKind) {
  auto v = parse_json("[0,-1,18446744073709551615,18446744073709551616,1.0,1e2]");
  ASSERT_TRUE(v.has_value());
  const auto& a = *v->as_array();
  EXPECT_EQ(a[0].kind(), JsonValue::Kind::Unsigned);
  EXPECT_EQ(a[1].kind(), JsonValue::Kind::Signed);
  EXPECT_EQ(a[2].kind(), JsonValue::Kind::Unsigned);
  EXPECT_EQ(a[3].kind(), JsonValue::Kind::Float);
  EXPECT_EQ(a[4].kind(), JsonValue::Kind::Float);
  EXPECT_EQ(to_json_text(*v), "[0,-1,18446744073709551615,1.8446744073709552e+19,1.0,100.0]");
}

TEST(JsonParse, RejectsWhatIsNotOneJsonValue) {
  for (std::string text :
       {"", "{", "{} x", "[1,]", "{\"a\":1,}", "nul", "\"\xff\"", R"("\ud800")", "01"}) {
    SCOPED_TRACE(text);
    auto v = parse_json(text);
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().kind(), JsonErrorKind::Syntax);
    EXPECT_FALSE(v.error().message().empty());
  }
}

TEST(JsonParse, NestingIsBounded) {
  std::string ok(kJsonMaxDepth, '[');
  ok += std::string(kJsonMaxDepth, ']');
  EXPECT_TRUE(parse_json(ok).has_value());
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  auto v = parse_json(deep);
  ASSERT_FALSE(v.has_value());
  EXPECT_EQ(v.error().message(), "recursion limit exceeded");
}

TEST(JsonError, Texts) {
  EXPECT_EQ(JsonError::missing_field("variant").message(), "missing field `variant`");
  EXPECT_EQ(JsonError::duplicate_field("status").message(), "duplicate field `status`");
  std::vector<std::string_view> names{"A", "B", "C"};
  EXPECT_EQ(JsonError::unknown_variant("x", names).message(),
            "unknown variant `x`, expected one of `A`, `B`, `C`");
  EXPECT_EQ(JsonError::unknown_variant("x", std::span(names).first(2)).message(),
            "unknown variant `x`, expected `A` or `B`");
  EXPECT_EQ(JsonError::unknown_variant("x", std::span(names).first(1)).message(),
            "unknown variant `x`, expected `A`");
  EXPECT_EQ(JsonError::invalid_length(0, "struct X with 1 element").message(),
            "invalid length 0, expected struct X with 1 element");
}

TEST(JsonError, FoundValueDescriptions) {
  struct Case {
    std::string json;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{
           {"null", "null"},
           {"true", "boolean `true`"},
           {"5", "integer `5`"},
           {"-5", "integer `-5`"},
           {"1.5", "floating point `1.5`"},
           {"2.0", "floating point `2.0`"},
           {R"("a\"b")", R"(string "a\"b")"},
           {"[]", "sequence"},
           {"{}", "map"},
       }) {
    EXPECT_EQ(unexpected_text(*parse_json(c.json)), c.text);
  }
}

TEST(JsonRead, Timestamps) {
  struct Case {
    std::string json;
    std::string error;  // empty: reads
  };
  for (const auto& c : std::vector<Case>{
           {"0", ""},
           {"9007199254740991", ""},
           {"9007199254740992",
            "invalid value: integer `9007199254740992`, expected an integer between 0 and 2^53 - "
            "1"},
           {"-1", "invalid value: integer `-1`, expected u64"},
           {"1.5", "invalid type: floating point `1.5`, expected u64"},
           {"\"5\"", "invalid type: string \"5\", expected u64"},
           {"null", "invalid type: null, expected u64"},
       }) {
    SCOPED_TRACE(c.json);
    auto r = read_timestamp(*parse_json(c.json));
    if (c.error.empty()) {
      EXPECT_TRUE(r.has_value());
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
}

TEST(JsonText, EscapesAndRepairsStrings) {
  EXPECT_EQ(json_string_text("a\"b\\c\n\t\x01/é"), R"("a\"b\\c\n\t\u0001/é")");
  EXPECT_EQ(json_string_text("bad \xff byte"), "\"bad \xEF\xBF\xBD byte\"");
  // Text written reads back as the same string.
  std::string tricky = "q\"\\\b\f\n\r\t\x1f end ünï";
  auto back = parse_json(json_string_text(tricky));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back->as_string(), tricky);
}

TEST(JsonNlohmann, ValueFormSortsAndLastRepeatWins) {
  auto v = parse_json(R"({"b":[1,{"z":1,"y":2}],"a":null,"b":true})");
  auto n = to_nlohmann(*v);
  EXPECT_EQ(n.dump(), R"({"a":null,"b":true})");
  EXPECT_EQ(to_json_text(from_nlohmann(nlohmann::json::parse(R"({"z":{"b":1,"a":-2.5}})"))),
            R"({"z":{"a":-2.5,"b":1}})");
}

}  // namespace
}  // namespace quoms::events
