#include "events/shared_collection_content.hpp"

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
using C = QuomsSharedCollectionRoomEventContent;
using K = JsonErrorKind;

const std::string kC = "~01890a5d-ac96-774b-bcce-b302099a8059";
const std::string kQa = "*01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kQb = "*01890a5d-ac96-774b-bcce-b302099a8058";
const std::string kQupper = "*01890A5D-AC96-774B-BCCE-B302099A8058";

std::string entry(const std::string& event, std::uint64_t ts, const std::string& owner) {
  return R"({"event_id":")" + event + R"(","latest_update_ts":)" + std::to_string(ts) +
         R"(,"owner":")" + owner + R"("})";
}

TEST(SharedCollectionContent, RoundTripsWithEntriesInByteOrder) {
  const std::string canonical =
      R"({"collection_id":")" + kC + R"(","color":"#abc","bookmarks":{")" + kQupper + R"(":)" +
      entry("$u", 3, "@c:x") + R"(,")" + kQa + R"(":)" + entry("$a", 1, "@a:x") + R"(,")" + kQb +
      R"(":)" + entry("$b", 9007199254740991, "@b:x") + "}}";
  const std::vector<RoundTripCase> cases{
      {canonical, canonical},
      {R"({"bookmarks":{")" + kQb +
           R"(":{"owner":"@b:x","latest_update_ts":9007199254740991,"event_id":"$b","newer":1},")" +
           kQa + R"(":)" + entry("$a", 1, "@a:x") + R"(,")" + kQupper + R"(":)" +
           entry("$u", 3, "@c:x") + R"(},"color":"#abc","collection_id":")" + kC +
           R"(","extra":{}})",
       canonical},
      {R"({"collection_id":")" + kC + R"(","color":""})",
       R"({"collection_id":")" + kC + R"(","color":""})"},
      {R"({"collection_id":")" + kC + R"(","color":"c","bookmarks":{}})",
       R"({"collection_id":")" + kC + R"(","color":"c"})"},
      // The later entry of a repeated item id wins.
      {R"({"collection_id":")" + kC + R"(","color":"c","bookmarks":{")" + kQa + R"(":)" +
           entry("$old", 1, "@a:x") + R"(,")" + kQa + R"(":)" + entry("$new", 2, "@a:x") + "}}",
       R"({"collection_id":")" + kC + R"(","color":"c","bookmarks":{")" + kQa + R"(":)" +
           entry("$new", 2, "@a:x") + "}}"},
      // Array forms.
      {R"([")" + kC + R"(","c"])", R"({"collection_id":")" + kC + R"(","color":"c"})"},
      {R"([")" + kC + R"(","c",{")" + kQa + R"(":["$a",1,"@a:x"]}])",
       R"({"collection_id":")" + kC + R"(","color":"c","bookmarks":{")" + kQa + R"(":)" +
           entry("$a", 1, "@a:x") + "}}"},
  };
  for (const auto& c : cases) expect_round_trip<C>(c.input, c.expected);
}

TEST(SharedCollectionContent, ReadErrors) {
  const std::string head = R"({"collection_id":")" + kC + R"(","color":"c",)";
  const std::vector<ErrorCase> cases{
      {"5", K::InvalidType,
       "invalid type: integer `5`, expected struct QuomsSharedCollectionRoomEventContent"},
      {R"({"color":"c"})", K::MissingField, "missing field `collection_id`"},
      {R"({"collection_id":")" + kC + R"("})", K::MissingField, "missing field `color`"},
      {R"({"collection_id":")" + kC + R"(","color":null})", K::InvalidType,
       "invalid type: null, expected a string"},
      {R"({"collection_id":5,"color":"c"})", K::InvalidType,
       "invalid type: integer `5`, expected a string"},
      {R"({"collection_id":")" + kQa + R"(","color":"c"})", K::Custom,
       "leading sigil is incorrect or missing"},
      {head + R"("bookmarks":null})", K::InvalidType, "invalid type: null, expected a map"},
      {head + R"("bookmarks":{},"bookmarks":{}})", K::DuplicateField,
       "duplicate field `bookmarks`"},
      {head + R"("bookmarks":{")" + kC + R"(":)" + entry("$a", 1, "@a:x") + "}}", K::Custom,
       "leading sigil is incorrect or missing"},
      {head + R"("bookmarks":{")" + kQa + R"(":"x"}})", K::InvalidType,
       "invalid type: string \"x\", expected struct SharedCollectionBookmarkInfo"},
      {head + R"("bookmarks":{")" + kQa + R"(":{"latest_update_ts":1}}})", K::MissingField,
       "missing field `event_id`"},
      {head + R"("bookmarks":{")" + kQa + R"(":{"event_id":"$a","latest_update_ts":1}}})",
       K::MissingField, "missing field `owner`"},
      {head + R"("bookmarks":{")" + kQa + R"(":{"event_id":"$a","owner":"@a:x"}}})",
       K::MissingField, "missing field `latest_update_ts`"},
      {head + R"("bookmarks":{")" + kQa + R"(":)" + entry("$a", 9007199254740992ull, "@a:x") + "}}",
       K::InvalidValue,
       "invalid value: integer `9007199254740992`, expected an integer between 0 and 2^53 - 1"},
      {head + R"("bookmarks":{")" + kQa + R"(":)" + entry("$a", 1, "a:x") + "}}", K::Custom,
       "leading sigil is incorrect or missing"},
      {head + R"("bookmarks":{")" + kQa + R"(":["$a",1]}})", K::InvalidLength,
       "invalid length 2, expected struct SharedCollectionBookmarkInfo with 3 elements"},
      {R"([")" + kC + R"("])", K::InvalidLength,
       "invalid length 1, expected struct QuomsSharedCollectionRoomEventContent with 3 elements"},
      {R"([")" + kC + R"(","c",{},1])", K::InvalidLength,
       "invalid length 4, expected fewer elements in array"},
  };
  for (const auto& c : cases) expect_read_error<C>(c.input, c.kind, c.message);
}

TEST(SharedCollectionContent, PossiblyRedactedForm) {
  using PR = PossiblyRedactedQuomsSharedCollectionRoomEventContent;
  auto empty = PR::from_json(*parse_json("{}"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->collection_id.has_value());
  auto nulls = PR::from_json(*parse_json(R"({"collection_id":null,"color":null})"));
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->color.has_value());
  auto bad = PR::from_json(*parse_json(R"({"bookmarks":null})"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "invalid type: null, expected a map");
  auto short_array = PR::from_json(*parse_json("[null]"));
  ASSERT_FALSE(short_array.has_value());
  EXPECT_EQ(
      short_array.error().message(),
      "invalid length 1, expected struct PossiblyRedactedQuomsSharedCollectionRoomEventContent "
      "with 3 elements");
  auto not_struct = PR::from_json(*parse_json("1"));
  ASSERT_FALSE(not_struct.has_value());
  EXPECT_EQ(not_struct.error().message(),
            "invalid type: integer `1`, expected struct "
            "PossiblyRedactedQuomsSharedCollectionRoomEventContent");
  auto full = PR::from_json(*parse_json(R"([")" + kC + R"(","c"])"));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(to_json_text(full->to_json()), R"({"collection_id":")" + kC + R"(","color":"c"})");
}

TEST(SharedCollectionContent, BookmarksMapAloneAndRedaction) {
  EXPECT_EQ(shared_bookmarks_json_text({}), "{}");
  auto c = C::from_json_text(R"({"collection_id":")" + kC + R"(","color":"c","bookmarks":{")" +
                             kQa + R"(":)" + entry("$a", 1, "@a:x") + "}}");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(shared_bookmarks_json_text(c->bookmarks),
            R"({")" + kQa + R"(":)" + entry("$a", 1, "@a:x") + "}");
  for (const std::string& text : std::vector<std::string>{"{}", c->to_json_text(), "[]"}) {
    EXPECT_TRUE(
        RedactedQuomsSharedCollectionRoomEventContent::from_json(*parse_json(text)).has_value());
  }
  auto bad = RedactedQuomsSharedCollectionRoomEventContent::from_json(*parse_json("[1]"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().kind(), K::InvalidLength);
}

}  // namespace
}  // namespace quoms::events
