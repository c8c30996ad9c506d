#pragma once
// Sending the custom state contents as state events of a room.
//
// The Matrix client layer implements `StateEventRoom` for its rooms; these functions check the
// room's state, write the content and hand the request to it. Nothing is sent unless the user is
// joined to the room. The room must outlive the returned task.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "events/bookmark_event_content.hpp"
#include "events/matrix_ids.hpp"
#include "events/quoms_id.hpp"
#include "events/shared_collection_content.hpp"

namespace quoms::events {

enum class RoomState : std::uint8_t { Joined, Left, Invited, Knocked, Banned };

std::string_view room_state_name(RoomState state);

struct SendError {
  enum class Kind : std::uint8_t {
    WrongRoomState,  // "wrong room state: expected Joined, got <state>"
    Json,            // the content could not be written
    Request,         // the homeserver's error answer or the transport failure
  };
  Kind kind = Kind::Request;
  std::string message;

  static SendError wrong_room_state(RoomState actual);
  const std::string& to_string() const { return message; }
  friend bool operator==(const SendError&, const SendError&) = default;
};

template <class T>
using SendResult = std::expected<T, SendError>;

class StateEventRoom {
 public:
  virtual ~StateEventRoom() = default;
  virtual const OwnedRoomId& room_id() const = 0;
  virtual RoomState state() const = 0;
  // Sends `body` (compact JSON) as the state event `event_type` with `state_key`, i.e.
  // PUT /_matrix/client/v3/rooms/{room_id}/state/{event_type}/{state_key}; gives the new
  // event's id.
  virtual asio::awaitable<SendResult<OwnedEventId>> send_state_event_raw(std::string event_type,
                                                                         std::string state_key,
                                                                         std::string body) = 0;
};

// The client-server path of a state-event send, each segment percent-encoded.
std::string state_event_path(std::string_view room_id, std::string_view event_type,
                             std::string_view state_key);

// "quoms.bookmark.state" with the item id as state key.
asio::awaitable<SendResult<OwnedEventId>> send_bookmark_state_event(
    StateEventRoom& room, OwnedQuomId quom_id, QuomsBookmarkEventContent content);

// "quoms.collection.shared" with the empty state key.
asio::awaitable<SendResult<OwnedEventId>> send_shared_collection_state_event(
    StateEventRoom& room, QuomsSharedCollectionRoomEventContent content);

}  // namespace quoms::events
