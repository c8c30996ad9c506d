#pragma once
// QuomsSharedCollectionRoomEventContent: the content of the state event "quoms.collection.shared"
// (state key: the empty string) of a shared collection's room: which collection the room holds,
// its colour, and for every item shared into it the entry of its shared item message.
//
// Text form: "collection_id", "color", then "bookmarks" (left out when empty) with the item ids
// in byte order, each entry as "event_id", "latest_update_ts", "owner". A missing "bookmarks"
// reads as empty, null fails; an item id read twice keeps the later entry. Records are also read
// from their array forms.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_ids.hpp"
#include "events/quoms_id.hpp"

namespace quoms::events {

// One entry: the item's shared item message in the room, the time of the entry's latest update
// and the member who owns it. `owner` is the sender's own claim: nothing here checks it against
// the message's sender.
struct SharedCollectionBookmarkInfo {
  OwnedEventId event_id;
  std::uint64_t latest_update_ts = 0;
  OwnedUserId owner;

  static JsonResult<SharedCollectionBookmarkInfo> from_json(const JsonValue& v);
  JsonValue to_json() const;

  friend bool operator==(const SharedCollectionBookmarkInfo&,
                         const SharedCollectionBookmarkInfo&) = default;
};

using SharedBookmarks = std::map<OwnedQuomId, SharedCollectionBookmarkInfo>;

JsonResult<SharedBookmarks> read_shared_bookmarks(const JsonValue& v);
JsonValue shared_bookmarks_json(const SharedBookmarks& map);
// The map alone as compact text ("{}" when empty).
std::string shared_bookmarks_json_text(const SharedBookmarks& map);

struct QuomsSharedCollectionRoomEventContent {
  static constexpr std::string_view kEventType = "quoms.collection.shared";

  OwnedCollectionId collection_id;
  std::string color;
  SharedBookmarks bookmarks;

  static JsonResult<QuomsSharedCollectionRoomEventContent> from_json(const JsonValue& v);
  static JsonResult<QuomsSharedCollectionRoomEventContent> from_json_text(std::string_view text);
  JsonValue to_json() const;
  std::string to_json_text() const;
  nlohmann::json to_json_value() const;

  friend bool operator==(const QuomsSharedCollectionRoomEventContent&,
                         const QuomsSharedCollectionRoomEventContent&) = default;
};

// The form in which an earlier content is reported (`prev_content`): every field may be missing;
// `collection_id` and `color` read null as absent.
struct PossiblyRedactedQuomsSharedCollectionRoomEventContent {
  std::optional<OwnedCollectionId> collection_id;
  std::optional<std::string> color;
  SharedBookmarks bookmarks;

  static JsonResult<PossiblyRedactedQuomsSharedCollectionRoomEventContent> from_json(
      const JsonValue& v);
  JsonValue to_json() const;

  friend bool operator==(const PossiblyRedactedQuomsSharedCollectionRoomEventContent&,
                         const PossiblyRedactedQuomsSharedCollectionRoomEventContent&) = default;
};

// Redaction keeps nothing: written as {}, read from any object or the empty array.
struct RedactedQuomsSharedCollectionRoomEventContent {
  static JsonResult<RedactedQuomsSharedCollectionRoomEventContent> from_json(const JsonValue& v);
  JsonValue to_json() const { return JsonValue(JsonValue::Object{}); }
  friend bool operator==(const RedactedQuomsSharedCollectionRoomEventContent&,
                         const RedactedQuomsSharedCollectionRoomEventContent&) = default;
};

RedactedQuomsSharedCollectionRoomEventContent redact(const QuomsSharedCollectionRoomEventContent&);

}  // namespace quoms::events
