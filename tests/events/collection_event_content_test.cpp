#include "events/collection_event_content.hpp"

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
using C = QuomsCollectionEventContent;
using K = JsonErrorKind;

const std::string kQ1 = "*01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kQ2 = "*01890A5D-AC96-774B-BCCE-B302099A8058";
const std::string kC1 = "~01890a5d-ac96-774b-bcce-b302099a8059";

const std::string kAllFilters =
    R"({"senders":["@a:x.org"],"tags":["t","t"],"natures":["quoms.book","quoms.comic"],)"
    R"("collections":[")" +
    kC1 +
    R"("],"status":["unread","Later"],"created_ts_start":0,)"
    R"("created_ts_end":9007199254740991,"updated_ts_start":1,"updated_ts_end":2,)"
    R"("variants":["personal","Personal"]})";

TEST(CollectionEventContent, EachVariantRoundTripsByteExact) {
  const std::vector<RoundTripCase> cases{
      {R"({"variant":"Personal","created_ts":1,"name":"n","color":"#fff","description":"d","personal_quom_ids":[")" +
           kQ1 + R"(",")" + kQ2 + R"(",")" + kQ1 + R"("]})",
       R"({"variant":"Personal","created_ts":1,"name":"n","color":"#fff","description":"d","personal_quom_ids":[")" +
           kQ1 + R"(",")" + kQ2 + R"(",")" + kQ1 + R"("]})"},
      {R"({"personal_quom_ids":[],"description":null,"color":"c","name":"n","created_ts":1,"variant":"Personal","x":[]})",
       R"({"variant":"Personal","created_ts":1,"name":"n","color":"c"})"},
      {R"({"variant":"Shared","created_ts":1,"latest_update_ts":2,"collection_room_id":"!r:x.org"})",
       R"({"variant":"Shared","created_ts":1,"latest_update_ts":2,"collection_room_id":"!r:x.org"})"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{}})",
       R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{}})"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":)" + kAllFilters +
           "}",
       R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":)" + kAllFilters +
           "}"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"senders":[],"tags":null,"variant":"x"}})",
       R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"senders":[]}})"},
      {R"({"variant":"Deleted","deletion_reason":"archived"})",
       R"({"variant":"Deleted","deletion_reason":"archived"})"},
      {R"({"variant":"Deleted","deletion_reason":"unknown"})",
       R"({"variant":"Deleted","deletion_reason":"unknown"})"},
      // Array forms; a personal collection may stop after its description.
      {R"(["Personal",1,"n","c",null])",
       R"({"variant":"Personal","created_ts":1,"name":"n","color":"c"})"},
      {R"(["Shared",1,2,"!r:x"])",
       R"({"variant":"Shared","created_ts":1,"latest_update_ts":2,"collection_room_id":"!r:x"})"},
      {R"(["Computed",1,"n","c",null,[null,null,null,null,null,5,null,null,null,[]]])",
       R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"created_ts_start":5,"variants":[]}})"},
  };
  for (const auto& c : cases) expect_round_trip<C>(c.input, c.expected);
}

TEST(CollectionEventContent, ReadErrors) {
  const std::vector<ErrorCase> cases{
      {"true", K::InvalidType,
       "invalid type: boolean `true`, expected internally tagged enum QuomsCollectionEventContent"},
      {R"({"name":5})", K::MissingField, "missing field `variant`"},
      {R"({"variant":"personal"})", K::UnknownVariant,
       "unknown variant `personal`, expected one of `Personal`, `Shared`, `Computed`, `Deleted`"},
      {R"({"variant":"Deleted","variant":"Deleted","deletion_reason":"left"})", K::DuplicateField,
       "duplicate field `variant`"},
      {R"({"variant":"Personal","created_ts":1,"name":"a","name":"b","color":"c"})",
       K::DuplicateField, "duplicate field `name`"},
      {R"({"variant":"Personal","name":"a","color":"c"})", K::MissingField,
       "missing field `created_ts`"},
      {R"({"variant":"Personal","created_ts":1,"name":"a","color":null})", K::InvalidType,
       "invalid type: null, expected a string"},
      {R"({"variant":"Personal","created_ts":1,"name":"a","color":"c","personal_quom_ids":null})",
       K::InvalidType, "invalid type: null, expected a sequence"},
      {R"({"variant":"Personal","created_ts":1,"name":"a","color":"c","personal_quom_ids":[")" +
           kC1 + R"("]})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Personal","created_ts":1,"name":"a","color":"c","personal_quom_ids":["*1"]})",
       K::Custom, "invalid Quoms ID: invalid uuid-v7"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":null})",
       K::InvalidType, "invalid type: null, expected struct ComputedCollectionFilters"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c"})", K::MissingField,
       "missing field `filters`"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"senders":"@a:x"}})",
       K::InvalidType, "invalid type: string \"@a:x\", expected a sequence"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"senders":["a:x"]}})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"collections":[")" +
           kQ1 + R"("]}})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"status":[1]}})",
       K::InvalidType, "invalid type: integer `1`, expected a string"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":{"tags":[],"tags":[]}})",
       K::DuplicateField, "duplicate field `tags`"},
      {R"({"variant":"Computed","created_ts":1,"name":"n","color":"c","filters":[]})",
       K::InvalidLength,
       "invalid length 0, expected struct ComputedCollectionFilters with 10 elements"},
      {R"({"variant":"Shared","created_ts":1,"latest_update_ts":9007199254740992,"collection_room_id":"!r:x"})",
       K::InvalidValue,
       "invalid value: integer `9007199254740992`, expected an integer between 0 and 2^53 - 1"},
      {R"({"variant":"Shared","created_ts":1,"latest_update_ts":2,"collection_room_id":"r:x"})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Deleted"})", K::MissingField, "missing field `deletion_reason`"},
      {R"({"variant":"Deleted","deletion_reason":null})", K::InvalidType,
       "invalid type: null, expected a string"},
      {R"(["Personal",1,"n","c"])", K::InvalidLength,
       "invalid length 3, expected struct PersonalCollectionState with 5 elements"},
      {R"(["Shared",1])", K::InvalidLength,
       "invalid length 1, expected struct SharedCollectionState with 3 elements"},
      {R"(["Computed",1,"n","c",null])", K::InvalidLength,
       "invalid length 4, expected struct ComputedCollectionState with 5 elements"},
      {R"(["Deleted"])", K::InvalidLength,
       "invalid length 0, expected struct DeletedCollectionState with 1 element"},
      {R"(["Deleted","left","x"])", K::InvalidLength,
       "invalid length 2, expected fewer elements in array"},
  };
  for (const auto& c : cases) expect_read_error<C>(c.input, c.kind, c.message);
}

TEST(CollectionEventContent, EmptyAndAbsentFilterListsDiffer) {
  auto empty = ComputedCollectionFilters::from_json(*parse_json(R"({"senders":[]})"));
  auto absent = ComputedCollectionFilters::from_json(*parse_json(R"({"senders":null})"));
  ASSERT_TRUE(empty && absent);
  EXPECT_NE(*empty, *absent);
  EXPECT_EQ(to_json_text(empty->to_json()), R"({"senders":[]})");
  EXPECT_EQ(to_json_text(absent->to_json()), "{}");
}

TEST(CollectionEventContent, RedactedFormReadsObjectsOnly) {
  EXPECT_TRUE(RedactedQuomsCollectionEventContent::from_json(
                  *parse_json(R"({"variant":"Deleted","deletion_reason":"left"})"))
                  .has_value());
  auto bad = RedactedQuomsCollectionEventContent::from_json(*parse_json("[]"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(),
            "invalid type: sequence, expected struct RedactedQuomsCollectionEventContent");
  EXPECT_EQ(to_json_text(RedactedQuomsCollectionEventContent{}.to_json()), "{}");
}

}  // namespace
}  // namespace quoms::events
