#include "events/state_event_send.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

namespace quoms::events {
namespace {

class FakeRoom : public StateEventRoom {
 public:
  explicit FakeRoom(RoomState state) : id_(*OwnedRoomId::parse("!r:x.org")), state_(state) {}
  const OwnedRoomId& room_id() const override { return id_; }
  RoomState state() const override { return state_; }
  asio::awaitable<SendResult<OwnedEventId>> send_state_event_raw(std::string event_type,
                                                                 std::string state_key,
                                                                 std::string body) override {
    sent_type = event_type;
    sent_key = state_key;
    sent_body = body;
    co_return *OwnedEventId::parse("$new");
  }

  std::optional<std::string> sent_type;
  std::string sent_key;
  std::string sent_body;

 private:
  OwnedRoomId id_;
  RoomState state_;
};

template <class Task>
SendResult<OwnedEventId> run(Task task) {
  asio::io_context io;
  std::optional<SendResult<OwnedEventId>> result;
  asio::co_spawn(io, std::move(task),
                 [&](std::exception_ptr, SendResult<OwnedEventId> r) { result = std::move(r); });
  io.run();
  return std::move(*result);
}

TEST(StateEventSend, SendsTheBookmarkStateWithTheItemIdAsStateKey) {
  FakeRoom room(RoomState::Joined);
  auto id = QuomId::new_id();
  auto r =
      run(send_bookmark_state_event(room, id, QuomsBookmarkEventContent{OrphanedBookmarkState{5}}));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->as_str(), "$new");
  EXPECT_EQ(room.sent_type, "quoms.bookmark.state");
  EXPECT_EQ(room.sent_key, id.str());
  EXPECT_EQ(room.sent_body, R"({"variant":"Orphaned","created_ts":5})");
}

TEST(StateEventSend, RefusesRoomsNotJoinedAndSendsNothing) {
  FakeRoom room(RoomState::Invited);
  auto r = run(send_bookmark_state_event(room, QuomId::new_id(),
                                         QuomsBookmarkEventContent{DeletedBookmarkState{}}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, SendError::Kind::WrongRoomState);
  EXPECT_EQ(r.error().to_string(), "wrong room state: expected Joined, got Invited");
  EXPECT_FALSE(room.sent_type.has_value());
}

TEST(StateEventSend, SharedCollectionStateUsesTheEmptyKey) {
  FakeRoom room(RoomState::Joined);
  QuomsSharedCollectionRoomEventContent content{CollectionId::new_id(), "#fff", {}};
  auto r = run(send_shared_collection_state_event(room, content));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(room.sent_type, "quoms.collection.shared");
  EXPECT_EQ(room.sent_key, "");
  EXPECT_EQ(room.sent_body, content.to_json_text());
}

TEST(StateEventSend, PathEncodesEachPart) {
  EXPECT_EQ(state_event_path("!r:x.org", "quoms.bookmark.state", "*0a-1"),
            "/_matrix/client/v3/rooms/%21r%3Ax.org/state/quoms.bookmark.state/%2A0a-1");
  EXPECT_EQ(state_event_path("!r:x", "quoms.collection.shared", ""),
            "/_matrix/client/v3/rooms/%21r%3Ax/state/quoms.collection.shared/");
}

}  // namespace
}  // namespace quoms::events
