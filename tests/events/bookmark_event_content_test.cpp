#include "events/bookmark_event_content.hpp"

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
using C = QuomsBookmarkEventContent;
using K = JsonErrorKind;

const std::string kOrigin = R"({"quom_origin":"quoms.url","body":"https://example.com/"})";
const std::string kNature = R"({"quomnature":"quoms.book","isbn_number":"978"})";

std::string personal_canonical() {
  return R"({"variant":"Personal","origin":)" + kOrigin + R"(,"nature":)" + kNature +
         R"(,"name":"A book","note":{"notetype":"quoms.note.text","body":"good"},)"
         R"("palette":["#fff","#000","#fff"],"status":"unread",)"
         R"("tags":{"@a:x.org":["t1","t1"],"@b:x.org":["t2"]},"created_ts":1700000000000,)"
         R"("url_preview":{"matched_url":"https://example.com","og:title":"T","og:image":"mxc://x/i","og:image:width":10},)"
         R"("created_from":["$ev:x.org","!room:x.org"]})";
}

TEST(BookmarkEventContent, EachVariantRoundTripsByteExact) {
  const std::vector<RoundTripCase> cases{
      {personal_canonical(), personal_canonical()},
      // Members in another order, "variant" last, tags out of order, an unknown member.
      {R"({"created_from":["$ev:x.org","!room:x.org"],"status":"unread","newer":{"x":1},)"
       R"("url_preview":{"og:image:width":10,"og:image":"mxc://x/i","og:title":"T","matched_url":"https://example.com"},)"
       R"("tags":{"@b:x.org":["t2"],"@a:x.org":["t1","t1"]},"created_ts":1700000000000,)"
       R"("palette":["#fff","#000","#fff"],"note":{"body":"good","notetype":"quoms.note.text"},)"
       R"("name":"A book","nature":)" +
           kNature + R"(,"origin":)" + kOrigin + R"(,"variant":"Personal"})",
       personal_canonical()},
      {R"({"variant":"Personal","origin":)" + kOrigin +
           R"(,"nature":{"quomnature":"quoms.unknown"},)"
           R"("name":"n","note":null,"palette":null,"status":"archived","tags":{},"created_ts":0,)"
           R"("url_preview":null,"created_from":null})",
       R"({"variant":"Personal","origin":)" + kOrigin +
           R"(,"nature":{"quomnature":"quoms.unknown"},"name":"n","status":"archived","created_ts":0,"created_from":null})"},
      {R"({"variant":"Personal","origin":)" + kOrigin +
           R"(,"nature":{"quomnature":"quoms.unknown"},"name":"n","status":"Read later","created_ts":9007199254740991})",
       R"({"variant":"Personal","origin":)" + kOrigin +
           R"(,"nature":{"quomnature":"quoms.unknown"},"name":"n","status":"Read later","created_ts":9007199254740991,"created_from":null})"},
      {R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x.org","status":"read",)"
       R"("tags":{"@a:x.org":[]},"created_ts":5,"personal_note":{"notetype":"quoms.note.text","body":"n"},"personal_name":"mine"})",
       R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x.org","status":"read",)"
       R"("tags":{"@a:x.org":[]},"created_ts":5,"personal_note":{"notetype":"quoms.note.text","body":"n"},"personal_name":"mine"})"},
      {R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x.org","status":"read","created_ts":5,"personal_note":null,"personal_name":null})",
       R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x.org","status":"read","created_ts":5})"},
      {R"({"variant":"Deleted"})", R"({"variant":"Deleted"})"},
      {R"({"variant":"Deleted","deletion_reason":"kicked"})",
       R"({"variant":"Deleted","deletion_reason":"kicked"})"},
      {R"({"variant":"Deleted","deletion_reason":"any \"text\""})",
       R"({"variant":"Deleted","deletion_reason":"any \"text\""})"},
      {R"({"variant":"Tombstoned","origin":)" + kOrigin + R"(,"nature":)" + kNature +
           R"(,"name":"t","created_ts":3,"status":"read","tags":{"@a:x.org":["x"]}})",
       R"({"variant":"Tombstoned","origin":)" + kOrigin + R"(,"nature":)" + kNature +
           R"(,"name":"t","created_ts":3,"created_from":null})"},
      {R"({"variant":"Orphaned","created_ts":7,"name":"dropped"})",
       R"({"variant":"Orphaned","created_ts":7})"},
      // Array forms.
      {R"(["Orphaned",5])", R"({"variant":"Orphaned","created_ts":5})"},
      {R"(["Deleted",null])", R"({"variant":"Deleted"})"},
      {R"(["Foreign","$e","!r:x.org","read",{},5,null,null])",
       R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x.org","status":"read","created_ts":5})"},
  };
  for (const auto& c : cases) expect_round_trip<C>(c.input, c.expected);
}

TEST(BookmarkEventContent, ReadErrors) {
  const std::string personal_head = R"({"variant":"Personal","origin":)" + kOrigin +
                                    R"(,"nature":)" + kNature + R"(,"name":"n",)";
  const std::vector<ErrorCase> cases{
      {"5", K::InvalidType,
       "invalid type: integer `5`, expected internally tagged enum QuomsBookmarkEventContent"},
      {"null", K::InvalidType,
       "invalid type: null, expected internally tagged enum QuomsBookmarkEventContent"},
      {R"({"created_ts":"wrong type"})", K::MissingField, "missing field `variant`"},
      {"[]", K::MissingField, "missing field `variant`"},
      {R"({"variant":"Orphaned","variant":"Orphaned","created_ts":1})", K::DuplicateField,
       "duplicate field `variant`"},
      {R"({"variant":1})", K::InvalidType,
       "invalid type: integer `1`, expected variant identifier"},
      {R"({"variant":"personal"})", K::UnknownVariant,
       "unknown variant `personal`, expected one of `Personal`, `Foreign`, `Deleted`, "
       "`Tombstoned`, "
       "`Orphaned`"},
      {R"({"variant":"nope","variant":"Orphaned"})", K::UnknownVariant,
       "unknown variant `nope`, expected one of `Personal`, `Foreign`, `Deleted`, `Tombstoned`, "
       "`Orphaned`"},
      {personal_head + R"("status":"read","status":"unread","created_ts":1})", K::DuplicateField,
       "duplicate field `status`"},
      {personal_head + R"("status":"read"})", K::MissingField, "missing field `created_ts`"},
      {R"({"variant":"Personal"})", K::MissingField, "missing field `origin`"},
      {personal_head + R"("status":5,"created_ts":1})", K::InvalidType,
       "invalid type: integer `5`, expected a string"},
      {personal_head + R"("status":"read","created_ts":1,"tags":null})", K::InvalidType,
       "invalid type: null, expected a map"},
      {personal_head + R"("status":"read","created_ts":1,"tags":{"a:x.org":[]}})", K::Custom,
       "leading sigil is incorrect or missing"},
      {personal_head + R"("status":"read","created_ts":1,"tags":{"@a:x.org":null}})",
       K::InvalidType, "invalid type: null, expected a sequence"},
      {personal_head + R"("status":"read","created_ts":1,"palette":"#fff"})", K::InvalidType,
       "invalid type: string \"#fff\", expected a sequence"},
      {personal_head + R"("status":"read","created_ts":1,"palette":[1]})", K::InvalidType,
       "invalid type: integer `1`, expected a string"},
      {personal_head + R"("status":"read","created_ts":1,"created_from":"$e"})", K::InvalidType,
       "invalid type: string \"$e\", expected a tuple of size 2"},
      {personal_head + R"("status":"read","created_ts":1,"created_from":["$e"]})", K::InvalidLength,
       "invalid length 1, expected a tuple of size 2"},
      {personal_head + R"("status":"read","created_ts":1,"created_from":["$e","!r:x","!r:x"]})",
       K::InvalidLength, "invalid length 3, expected fewer elements in array"},
      {personal_head + R"("status":"read","created_ts":1,"created_from":["e","!r:x"]})", K::Custom,
       "leading sigil is incorrect or missing"},
      {personal_head + R"("status":"read","created_ts":9007199254740992})", K::InvalidValue,
       "invalid value: integer `9007199254740992`, expected an integer between 0 and 2^53 - 1"},
      {personal_head + R"("status":"read","created_ts":-1})", K::InvalidValue,
       "invalid value: integer `-1`, expected u64"},
      {personal_head + R"("status":"read","created_ts":1.5})", K::InvalidType,
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"variant":"Personal","origin":"x"})", K::MissingField, "missing field `quom_origin`"},
      {R"({"variant":"Foreign","original_event_id":"e","collection_room_id":"!r:x","status":"read","created_ts":1})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"r:x","status":"read","created_ts":1})",
       K::Custom, "leading sigil is incorrect or missing"},
      {R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x","status":"read","created_ts":1,"personal_note":{}})",
       K::MissingField, "missing field `notetype`"},
      {R"(["Orphaned"])", K::InvalidLength,
       "invalid length 0, expected struct OrphanedBookmarkState with 1 element"},
      {R"(["Orphaned",1,2])", K::InvalidLength,
       "invalid length 2, expected fewer elements in array"},
      {R"(["Foreign","$e","!r:x","read"])", K::InvalidLength,
       "invalid length 4, expected struct ForeignBookmarkState with 7 elements"},
      {R"(["Personal"])", K::InvalidLength,
       "invalid length 0, expected struct PersonalBookmarkState with 10 elements"},
      {R"(["Tombstoned"])", K::InvalidLength,
       "invalid length 0, expected struct TombstonedBookmarkState with 8 elements"},
      {R"([5])", K::InvalidType, "invalid type: integer `5`, expected variant identifier"},
      {R"({"variant":"Deleted","deletion_reason":5})", K::InvalidType,
       "invalid type: integer `5`, expected a string"},
      {R"({"variant":"Orphaned","created_ts":1)", K::Syntax, ""},
  };
  for (const auto& c : cases) {
    if (c.kind == K::Syntax) {
      auto r = C::from_json_text(c.input);
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().kind(), K::Syntax);
      continue;
    }
    expect_read_error<C>(c.input, c.kind, c.message);
  }
}

TEST(BookmarkEventContent, SameUserTwiceKeepsTheLaterList) {
  auto c = C::from_json_text(
      R"({"variant":"Foreign","original_event_id":"$e","collection_room_id":"!r:x","status":"read","created_ts":1,)"
      R"("tags":{"@a:x":["old"],"@a:x":["new"]}})");
  ASSERT_TRUE(c.has_value());
  const auto& tags = std::get<ForeignBookmarkState>(c->state).tags;
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags.begin()->second, std::vector<std::string>{"new"});
}

TEST(BookmarkEventContent, VariantNamesAndValueForm) {
  auto c = C::from_json_text(R"({"created_ts":3,"variant":"Orphaned"})");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->variant_tag(), "Orphaned");
  EXPECT_EQ(c->variant_name().as_str(), "orphaned");
  EXPECT_EQ(c->to_json_value().dump(), R"({"created_ts":3,"variant":"Orphaned"})");
}

TEST(BookmarkEventContent, RedactedFormKeepsNothing) {
  for (const std::string& text : std::vector<std::string>{"{}", personal_canonical(), "[]"}) {
    auto r = RedactedQuomsBookmarkEventContent::from_json(*parse_json(text));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(to_json_text(r->to_json()), "{}");
  }
  auto bad = RedactedQuomsBookmarkEventContent::from_json(*parse_json("\"x\""));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(),
            "invalid type: string \"x\", expected struct RedactedQuomsBookmarkEventContent");
}

}  // namespace
}  // namespace quoms::events
