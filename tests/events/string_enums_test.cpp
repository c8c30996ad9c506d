// The string enumerations, the event type vocabularies and the room tags.

#include "events/string_enums.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/event_types.hpp"
#include "events/json_parse.hpp"
#include "events/json_text.hpp"

namespace quoms::events {
namespace {

TEST(StringEnums, KnownStringsAndCustomValues) {
  EXPECT_EQ(ReadStatus::from_text("read_no_feedback").known(), ReadStatus::Known::ReadNoFeedback);
  EXPECT_EQ(DeletionReason::from_text("unknown").known(), DeletionReason::Known::Unknown);
  EXPECT_EQ(QuomNatureKind::from_text("quoms.unknown").known(), QuomNatureKind::Known::Unknown);
  EXPECT_EQ(BookmarkStateVariant::from_text("orphaned").known(),
            BookmarkStateVariant::Known::Orphaned);
  for (std::string text : {"Unread", "Archived", " read", "read ", "", "Personal", "ünread"}) {
    SCOPED_TRACE(text);
    auto s = ReadStatus::from_text(text);
    EXPECT_TRUE(s.is_custom());
    EXPECT_EQ(s.as_str(), text);
  }
  EXPECT_TRUE(BookmarkStateVariant::from_text("Personal").is_custom());
  EXPECT_EQ(ReadStatus::from_text("read"), ReadStatus(ReadStatus::Known::Read));
  EXPECT_NE(ReadStatus::from_text("x"), ReadStatus::from_text("y"));
}

TEST(StringEnums, JsonReadsStringsOnlyAndWritesTheTextBack) {
  for (std::string text : {"archived", "custom \"quoted\" \\ \n", "kicked", ""}) {
    auto back = read_string_enum<ReadStatus>(*parse_json(json_string_text(text)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(to_json_text(string_enum_json(*back)), json_string_text(text));
  }
  for (std::string json : {"5", "null", "[]", "{}", "true"}) {
    auto r = read_string_enum<DeletionReason>(*parse_json(json));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), JsonErrorKind::InvalidType);
    EXPECT_TRUE(r.error().message().ends_with(", expected a string")) << r.error().message();
  }
}

TEST(EventTypes, VocabulariesMatchWholeNamesOnly) {
  EXPECT_EQ(StateEventType::from_text("quoms.collection.shared").known(),
            StateEventType::Known::QuomsCollectionShared);
  EXPECT_EQ(TimelineEventType::from_text("quoms.bookmark.shared").known(),
            TimelineEventType::Known::QuomsBookmarkShared);
  EXPECT_FALSE(StateEventType::from_text("quoms.bookmark.shared").known());
  EXPECT_EQ(GlobalAccountDataEventType::from_text("quoms.account_data").known(),
            GlobalAccountDataEventType::Known::QuomsAccountData);
  for (std::string text : {"Quoms.bookmark.state", "quoms.bookmark.state ", "quoms.bookmark"}) {
    auto t = TimelineEventType::from_text(text);
    EXPECT_TRUE(t.is_custom());
    EXPECT_EQ(t.as_str(), text);
  }
}

TEST(RoomTags, NamedUserAndCustomTags) {
  EXPECT_EQ(TagName::from_text("quoms.personal_room").known(), TagName::Known::QuomsPersonalRoom);
  EXPECT_EQ(TagName::from_text("quoms.shared_collection").known(),
            TagName::Known::QuomsSharedCollection);
  EXPECT_EQ(TagName::from_text("m.favourite").known(), TagName::Known::Favorite);
  EXPECT_EQ(TagName(TagName::Known::QuomsSharedCollection).as_str(), "quoms.shared_collection");
  auto user = TagName::from_text("u.quoms.personal_room");
  EXPECT_TRUE(user.is_user());
  EXPECT_EQ(user.as_str(), "u.quoms.personal_room");
  for (std::string text : {"quoms.personal", "", "U.work"}) {
    auto t = TagName::from_text(text);
    EXPECT_TRUE(t.is_custom());
    EXPECT_EQ(t.as_str(), text);
  }
}

}  // namespace
}  // namespace quoms::events
