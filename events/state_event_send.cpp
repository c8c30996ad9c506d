#include "events/state_event_send.hpp"

#include <fmt/format.h>

namespace quoms::events {

namespace {

// Everything but the unreserved characters of RFC 3986 is encoded.
void append_path_segment(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

asio::awaitable<SendResult<OwnedEventId>> send_state(StateEventRoom& room,
                                                     std::string_view event_type,
                                                     std::string state_key, std::string body) {
  body.shrink_to_fit();
  co_return co_await room.send_state_event_raw(std::string(event_type), std::move(state_key),
                                               std::move(body));
}

}  // namespace

std::string_view room_state_name(RoomState state) {
  switch (state) {
    case RoomState::Joined:
      return "Joined";
    case RoomState::Left:
      return "Left";
    case RoomState::Invited:
      return "Invited";
    case RoomState::Knocked:
      return "Knocked";
    case RoomState::Banned:
      return "Banned";
  }
  return "";
}

SendError SendError::wrong_room_state(RoomState actual) {
  return SendError{Kind::WrongRoomState, fmt::format("wrong room state: expected Joined, got {}",
                                                     room_state_name(actual))};
}

std::string state_event_path(std::string_view room_id, std::string_view event_type,
                             std::string_view state_key) {
  std::string out = "/_matrix/client/v3/rooms/";
  append_path_segment(room_id, out);
  out += "/state/";
  append_path_segment(event_type, out);
  out += '/';
  append_path_segment(state_key, out);
  return out;
}

asio::awaitable<SendResult<OwnedEventId>> send_bookmark_state_event(
    StateEventRoom& room, OwnedQuomId quom_id, QuomsBookmarkEventContent content) {
  // The joined check and the writing happen before the first wait.
  if (auto state = room.state(); state != RoomState::Joined) {
    co_return std::unexpected(SendError::wrong_room_state(state));
  }
  std::string body = content.to_json_text();
  co_return co_await send_state(room, QuomsBookmarkEventContent::kEventType, quom_id.str(),
                                std::move(body));
}

asio::awaitable<SendResult<OwnedEventId>> send_shared_collection_state_event(
    StateEventRoom& room, QuomsSharedCollectionRoomEventContent content) {
  if (auto state = room.state(); state != RoomState::Joined) {
    co_return std::unexpected(SendError::wrong_room_state(state));
  }
  std::string body = content.to_json_text();
  co_return co_await send_state(room, QuomsSharedCollectionRoomEventContent::kEventType, "",
                                std::move(body));
}

}  // namespace quoms::events
