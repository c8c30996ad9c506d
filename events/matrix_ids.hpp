#pragma once
// The Matrix ids the custom contents carry: user ids, room ids and event ids.
//
// Only what these contents need of the Matrix identifiers: validation by the public Matrix
// identifier grammar and an owned, immutable text. At most 255 bytes each.
// - user id:  "@" localpart ":" server_name; the localpart is non-empty printable ASCII other
//   than ":" (the historical grammar clients must still accept).
// - room id:  "!" opaque ":" server_name, or "!" opaque alone (room versions whose room ids
//   carry no server name).
// - event id: "$" opaque, and when a ":" follows, a server name after it (early room versions).
// - server_name: a DNS name, an IPv4 address or a bracketed IPv6 address, with an optional
//   ":" port of 1 to 5 digits.
// A default-constructed id is an empty placeholder for a field about to be assigned.

#include <compare>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "events/identifier_error.hpp"

namespace quoms::events {

std::expected<void, IdentifierError> validate_user_id(std::string_view text);
std::expected<void, IdentifierError> validate_room_id(std::string_view text);
std::expected<void, IdentifierError> validate_event_id(std::string_view text);
std::expected<void, IdentifierError> validate_server_name(std::string_view text);

struct UserIdTag {
  static std::expected<void, IdentifierError> validate(std::string_view t) {
    return validate_user_id(t);
  }
};
struct RoomIdTag {
  static std::expected<void, IdentifierError> validate(std::string_view t) {
    return validate_room_id(t);
  }
};
struct EventIdTag {
  static std::expected<void, IdentifierError> validate(std::string_view t) {
    return validate_event_id(t);
  }
};

template <class Tag>
class OwnedMatrixId {
 public:
  OwnedMatrixId() = default;

  static std::expected<OwnedMatrixId, IdentifierError> parse(std::string_view text) {
    if (auto v = Tag::validate(text); !v) return std::unexpected(v.error());
    return OwnedMatrixId(std::string(text));
  }

  std::string_view as_str() const { return text_; }
  const std::string& str() const { return text_; }

  friend bool operator==(const OwnedMatrixId&, const OwnedMatrixId&) = default;
  // Byte order of the text.
  friend auto operator<=>(const OwnedMatrixId& a, const OwnedMatrixId& b) {
    return a.text_ <=> b.text_;
  }

 private:
  explicit OwnedMatrixId(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

using OwnedUserId = OwnedMatrixId<UserIdTag>;
using OwnedRoomId = OwnedMatrixId<RoomIdTag>;
using OwnedEventId = OwnedMatrixId<EventIdTag>;

}  // namespace quoms::events

template <class Tag>
struct std::hash<quoms::events::OwnedMatrixId<Tag>> {
  std::size_t operator()(const quoms::events::OwnedMatrixId<Tag>& id) const noexcept {
    return std::hash<std::string_view>{}(id.as_str());
  }
};
