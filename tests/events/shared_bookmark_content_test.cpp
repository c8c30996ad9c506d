#include "events/shared_bookmark_content.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_fixture.hpp"
#include "events/json_parse.hpp"
#include "events/json_text.hpp"

namespace quoms::events {
namespace {

using testing::ErrorCase;
using testing::expect_read_error;
using testing::expect_round_trip;
using testing::RoundTripCase;
using C = QuomsSharedBookmarkEventContent;
using K = JsonErrorKind;

const std::string kQ = "*01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kOrigin = R"({"quom_origin":"quoms.url","body":"https://example.com/"})";
const std::string kNature = R"({"quomnature":"quoms.article","author":"me"})";
const std::string kHead = R"({"quom_id":")" + kQ + R"(","origin":)" + kOrigin + R"(,"nature":)" +
                          kNature + R"(,"name":"n")";

const std::string kFull =
    kHead +
    R"(,"note":{"notetype":"quoms.note.text","body":"b"},"palette":["#1","#1"],)"
    R"("shared_tags":{"@a:x":["t"],"@b:x":[]},)"
    R"("com.beeper.linkpreviews":[{"matched_url":null,"og:url":"https://example.com/"},)"
    R"({"matched_url":"u","beeper:image:encryption":{"url":"mxc://x/e"},"og:image:type":"image/png"}]})";

TEST(SharedBookmarkContent, RoundTripsByteExact) {
  const std::vector<RoundTripCase> cases{
      {kFull, kFull},
      {kHead + "}", kHead + "}"},
      {kHead + R"(,"note":null,"palette":null,"shared_tags":{},"com.beeper.linkpreviews":null})",
       kHead + "}"},
      // Previews under the other name, written back under "com.beeper.linkpreviews"; the relation
      // and mentions members are dropped.
      {kHead + R"(,"m.url_previews":[{"og:image:url":"mxc://x/i","matrix:image:size":3}],)"
               R"("m.relates_to":{"m.in_reply_to":{"event_id":"$e"}},"m.mentions":{}})",
       kHead +
           R"(,"com.beeper.linkpreviews":[{"matched_url":null,"og:image":"mxc://x/i","matrix:image:size":3}]})"},
      {kHead + R"(,"shared_tags":{"@a:x":["old"],"@a:x":["new"]}})",
       kHead + R"(,"shared_tags":{"@a:x":["new"]}})"},
      // Array form: six elements; then seven and eight.
      {R"([")" + kQ + R"(",)" + kOrigin + "," + kNature + R"(,"n",null,null])", kHead + "}"},
      {R"([")" + kQ + R"(",)" + kOrigin + "," + kNature + R"(,"n",null,["#2"],{"@a:x":["t"]},[]])",
       kHead + R"(,"palette":["#2"],"shared_tags":{"@a:x":["t"]},"com.beeper.linkpreviews":[]})"},
  };
  for (const auto& c : cases) expect_round_trip<C>(c.input, c.expected);
}

TEST(SharedBookmarkContent, ValueFormListsMembersByName) {
  auto c = C::from_json_text(kFull);
  ASSERT_TRUE(c.has_value());
  std::string value = c->to_json_value().dump();
  EXPECT_TRUE(value.starts_with(R"({"com.beeper.linkpreviews":)")) << value;
  EXPECT_NE(value.find(R"("origin":{"body":"https://example.com/","quom_origin":"quoms.url"})"),
            std::string::npos)
      << value;
  EXPECT_NE(value.find(R"("shared_tags":{"@a:x":["t"],"@b:x":[]}})"), std::string::npos) << value;
  auto back = C::from_json_text(value);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, *c);
}

TEST(SharedBookmarkContent, ReadErrors) {
  const std::vector<ErrorCase> cases{
      {"\"x\"", K::InvalidType,
       "invalid type: string \"x\", expected struct QuomsSharedBookmarkEventContent"},
      {R"({"origin":)" + kOrigin + "}", K::MissingField, "missing field `quom_id`"},
      {R"({"quom_id":")" + kQ + R"(","origin":)" + kOrigin + R"(,"nature":)" + kNature + "}",
       K::MissingField, "missing field `name`"},
      {R"({"quom_id":null})", K::InvalidType, "invalid type: null, expected a string"},
      {R"({"quom_id":"~01890a5d-ac96-774b-bcce-b302099a8057"})", K::Custom,
       "leading sigil is incorrect or missing"},
      {kHead + R"(,"palette":[],"palette":[]})", K::DuplicateField, "duplicate field `palette`"},
      {kHead + R"(,"com.beeper.linkpreviews":[],"m.url_previews":[]})", K::DuplicateField,
       "duplicate field `com.beeper.linkpreviews`"},
      {kHead + R"(,"shared_tags":null})", K::InvalidType, "invalid type: null, expected a map"},
      {kHead + R"(,"shared_tags":{"@a:x":null}})", K::InvalidType,
       "invalid type: null, expected a sequence"},
      {kHead + R"(,"shared_tags":{"a":[]}})", K::Custom, "leading sigil is incorrect or missing"},
      {kHead + R"(,"palette":{}})", K::InvalidType, "invalid type: map, expected a sequence"},
      {kHead + R"(,"com.beeper.linkpreviews":[5]})", K::InvalidType,
       "invalid type: integer `5`, expected struct UrlPreview"},
      {kHead + R"(,"com.beeper.linkpreviews":[{"og:image:width":-1,"og:image":"mxc://a/b"}]})",
       K::InvalidValue, "invalid value: integer `-1`, expected u64"},
      {R"({"quom_id":")" + kQ + R"(","origin":{"quom_origin":"quoms.url"}})", K::MissingField,
       "missing field `body`"},
      {R"([")" + kQ + R"(",)" + kOrigin + "," + kNature + R"(,"n",null])", K::InvalidLength,
       "invalid length 5, expected struct QuomsSharedBookmarkEventContent with 8 elements"},
      {R"([")" + kQ + R"(",)" + kOrigin + "," + kNature + R"(,"n",null,null,{},null,1])",
       K::InvalidLength, "invalid length 9, expected fewer elements in array"},
  };
  for (const auto& c : cases) expect_read_error<C>(c.input, c.kind, c.message);
}

TEST(SharedBookmarkContent, RedactionAndTimelineKind) {
  auto c = C::from_json_text(kFull);
  ASSERT_TRUE(c.has_value());
  EXPECT_TRUE(RedactedQuomsSharedBookmarkEventContent::from_json(*parse_json(kFull)).has_value());
  EXPECT_EQ(to_json_text(redact(*c).to_json()), "{}");
  auto item = SharedBookmark::from_content(*c);
  ASSERT_TRUE(item.url_preview.has_value());
  EXPECT_EQ(item.url_preview->url, "https://example.com/");
  EXPECT_EQ(item.quom_id, c->quom_id);
}

}  // namespace
}  // namespace quoms::events
