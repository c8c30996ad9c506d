// Reading received events of the custom types, the account data, and the sendable content.

#include "events/custom_events.hpp"

#include <string>

#include <gtest/gtest.h>

#include "events/json_parse.hpp"

namespace quoms::events {
namespace {

const std::string kQ = "*01890a5d-ac96-774b-bcce-b302099a8057";
const std::string kC = "~01890a5d-ac96-774b-bcce-b302099a8059";
const std::string kItem =
    R"({"quom_id":")" + kQ +
    R"(","origin":{"quom_origin":"quoms.text","body":"hi"},"nature":{"quomnature":"quoms.unknown"},"name":"n"})";

std::string event(const std::string& type, const std::string& content, const std::string& extra) {
  return R"({"type":")" + type + R"(","content":)" + content +
         R"(,"event_id":"$e","sender":"@a:x","origin_server_ts":5)" + extra + "}";
}

TEST(CustomEvents, StateEventsReadWithTypedStateKeys) {
  auto ok = read_sync_state_event(
      event("quoms.bookmark.state", R"({"variant":"Orphaned","created_ts":1})",
            R"(,"state_key":")" + kQ + R"(","unsigned":{"age":-3,"prev_content":null})"));
  ASSERT_TRUE(ok.has_value()) << ok.error().message();
  const auto& typed = std::get<SyncStateEvent<BookmarkStateEventType>>(*ok);
  const auto& original = std::get<OriginalSyncStateEvent<BookmarkStateEventType>>(typed);
  EXPECT_EQ(original.state_key.as_str(), kQ);
  EXPECT_EQ(original.unsigned_data.age, -3);
  EXPECT_EQ(original.origin_server_ts, 5u);

  auto abc = read_sync_state_event(event(
      "quoms.bookmark.state", R"({"variant":"Orphaned","created_ts":1})", R"(,"state_key":"abc")"));
  ASSERT_FALSE(abc.has_value());
  EXPECT_EQ(abc.error().message(), "leading sigil is incorrect or missing");

  auto item_key = read_sync_state_event(event("quoms.collection.state",
                                              R"({"variant":"Deleted","deletion_reason":"left"})",
                                              R"(,"state_key":")" + kQ + R"(")"));
  ASSERT_FALSE(item_key.has_value());
  EXPECT_EQ(item_key.error().message(), "leading sigil is incorrect or missing");

  const std::string shared = R"({"collection_id":")" + kC + R"(","color":"c"})";
  auto x = read_sync_state_event(event("quoms.collection.shared", shared, R"(,"state_key":"x")"));
  ASSERT_FALSE(x.has_value());
  EXPECT_EQ(x.error().message(), "invalid value: string \"x\", expected an empty string");
  EXPECT_EQ(x.error().kind(), JsonErrorKind::InvalidValue);
  auto empty = read_sync_state_event(
      event("quoms.collection.shared", shared,
            R"(,"state_key":"","unsigned":{"prev_content":{"color":null},"replaces_state":"$p"})"));
  ASSERT_TRUE(empty.has_value()) << empty.error().message();
  const auto& original_shared = std::get<OriginalSyncStateEvent<CollectionSharedEventType>>(
      std::get<SyncStateEvent<CollectionSharedEventType>>(*empty));
  ASSERT_TRUE(original_shared.unsigned_data.prev_content.has_value());
  EXPECT_FALSE(original_shared.unsigned_data.prev_content->color.has_value());
}

TEST(CustomEvents, AFailingCustomEventIsNeverUnrecognized) {
  auto missing =
      read_sync_message_like_event(event("quoms.bookmark.shared", R"({"name":"n"})", ""));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "missing field `quom_id`");

  auto content = read_sync_state_event(
      event("quoms.bookmark.state", R"({"variant":"Nope"})", R"(,"state_key":")" + kQ + R"(")"));
  ASSERT_FALSE(content.has_value());
  EXPECT_EQ(content.error().kind(), JsonErrorKind::UnknownVariant);

  auto trailing = read_sync_message_like_event(event("quoms.bookmark.shared", kItem, "") + " x");
  ASSERT_FALSE(trailing.has_value());
  EXPECT_EQ(trailing.error().kind(), JsonErrorKind::Syntax);

  auto twice =
      read_sync_message_like_event(event("quoms.bookmark.shared", kItem, R"(,"sender":"@b:x")"));
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().message(), "duplicate field `sender`");

  auto no_type = read_sync_message_like_event(
      R"({"content":{},"event_id":"$e","sender":"@a:x","origin_server_ts":1})");
  ASSERT_FALSE(no_type.has_value());
  EXPECT_EQ(no_type.error().message(), "missing field `type`");
}

TEST(CustomEvents, UnknownTypesKeepTheirTypeAndDropTheirContent) {
  auto capital = read_sync_message_like_event(event("Quoms.bookmark.shared", R"({"x":1})", ""));
  ASSERT_TRUE(capital.has_value());
  const auto& u = std::get<UnrecognizedSyncMessageLikeEvent>(*capital);
  EXPECT_EQ(u.event_type, "Quoms.bookmark.shared");
  EXPECT_EQ(u.sender.as_str(), "@a:x");
}

TEST(CustomEvents, TimelineChoosesTheFormByStateKey) {
  auto no_key = read_sync_timeline_event(event("quoms.bookmark.state", "{}", ""));
  ASSERT_TRUE(no_key.has_value()) << no_key.error().message();
  EXPECT_EQ(std::get<UnrecognizedSyncMessageLikeEvent>(std::get<AnySyncMessageLikeEvent>(*no_key))
                .event_type,
            "quoms.bookmark.state");

  auto null_key =
      read_sync_timeline_event(event("quoms.bookmark.state", "{}", R"(,"state_key":null)"));
  ASSERT_TRUE(null_key.has_value());
  EXPECT_TRUE(std::holds_alternative<AnySyncMessageLikeEvent>(*null_key));

  auto shared_with_key =
      read_sync_timeline_event(event("quoms.bookmark.shared", kItem, R"(,"state_key":"")"));
  ASSERT_TRUE(shared_with_key.has_value());
  EXPECT_TRUE(std::holds_alternative<UnrecognizedSyncStateEvent>(
      std::get<AnySyncStateEvent>(*shared_with_key)));

  auto message =
      read_sync_timeline_event(event("quoms.bookmark.shared", kItem, R"(,"room_id":"!r:x")"));
  ASSERT_TRUE(message.has_value()) << message.error().message();
  const auto& typed = std::get<SyncMessageLikeEvent<BookmarkSharedEventType>>(
      std::get<AnySyncMessageLikeEvent>(*message));
  EXPECT_EQ(std::get<OriginalSyncMessageLikeEvent<BookmarkSharedEventType>>(typed).content.name,
            "n");
}

TEST(CustomEvents, RedactedEventsReadWithAnEmptyContent) {
  auto redacted = read_sync_message_like_event(
      event("quoms.bookmark.shared", kItem,
            R"(,"unsigned":{"redacted_because":{"type":"m.room.redaction"}})"));
  ASSERT_TRUE(redacted.has_value()) << redacted.error().message();
  const auto& typed = std::get<SyncMessageLikeEvent<BookmarkSharedEventType>>(*redacted);
  EXPECT_TRUE(std::holds_alternative<RedactedSyncMessageLikeEvent<BookmarkSharedEventType>>(typed));

  auto stripped_of_fields = read_sync_message_like_event(
      event("quoms.bookmark.shared", "{}", R"(,"unsigned":{"redacted_because":{}})"));
  EXPECT_TRUE(stripped_of_fields.has_value());

  auto state = read_sync_state_event(
      event("quoms.collection.state", "{}",
            R"(,"state_key":")" + kC + R"(","unsigned":{"redacted_because":{}})"));
  ASSERT_TRUE(state.has_value()) << state.error().message();
}

TEST(CustomEvents, StrippedStateEvents) {
  auto s = read_stripped_state_event(
      R"({"type":"quoms.collection.shared","state_key":"","sender":"@a:x","content":{}})");
  ASSERT_TRUE(s.has_value()) << s.error().message();
  EXPECT_TRUE(std::holds_alternative<StrippedStateEvent<CollectionSharedEventType>>(*s));
  auto other = read_stripped_state_event(
      R"({"type":"m.room.name","state_key":"","sender":"@a:x","content":{"name":"x"}})");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(std::get<UnrecognizedStrippedStateEvent>(*other).event_type, "m.room.name");
}

TEST(CustomEvents, AccountData) {
  auto a = read_global_account_data_event(
      R"({"type":"quoms.account_data","content":{"personal_room_id":"!p:x"}})");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(std::get<QuomsAccountDataEvent>(*a).content.personal_room_id.as_str(), "!p:x");
  EXPECT_EQ(std::get<QuomsAccountDataEvent>(*a).content.to_json_text(),
            R"({"personal_room_id":"!p:x"})");

  auto bad = read_global_account_data_event(R"({"type":"quoms.account_data","content":"x"})");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(),
            "invalid type: string \"x\", expected struct QuomsAccountDataEventContent");
  auto missing = QuomsAccountDataEventContent::from_json_text("{}");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "missing field `personal_room_id`");

  auto other = read_global_account_data_event(R"({"type":"m.direct","content":{}})");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(std::get<UnrecognizedGlobalAccountDataEvent>(*other).event_type, "m.direct");
}

TEST(CustomEvents, SendableContentInBothForms) {
  auto content = QuomsSharedBookmarkEventContent::from_json_text(
      kItem.substr(0, kItem.size() - 1) +
      R"(,"shared_tags":{"@a:x":["t"]},"com.beeper.linkpreviews":[]})");
  ASSERT_TRUE(content.has_value());
  AnyMessageLikeEventContent any = *content;
  auto [queue_type, text] = content_for_send_queue(any);
  auto [direct_type, value] = content_for_direct_send(any);
  EXPECT_EQ(queue_type, "quoms.bookmark.shared");
  EXPECT_EQ(direct_type, "quoms.bookmark.shared");
  EXPECT_TRUE(text.starts_with(R"({"quom_id":)"));
  EXPECT_TRUE(text.ends_with(R"("com.beeper.linkpreviews":[]})"));
  std::string dumped = value.dump();
  EXPECT_TRUE(dumped.starts_with(R"({"com.beeper.linkpreviews":[])"));
  EXPECT_TRUE(dumped.ends_with(R"("shared_tags":{"@a:x":["t"]}})"));
  EXPECT_EQ(*QuomsSharedBookmarkEventContent::from_json_text(text),
            *QuomsSharedBookmarkEventContent::from_json_text(dumped));
}

}  // namespace
}  // namespace quoms::events
