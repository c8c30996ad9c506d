#pragma once
// QuomsBookmarkEventContent: the content of the state event "quoms.bookmark.state" (state key:
// the item's id), one item's current state, tagged by the member "variant" beside the record's
// fields: "Personal", "Foreign", "Deleted", "Tombstoned", "Orphaned" (exact, case-sensitive).
//
// Member order of the text form (optional members only when written):
//   Personal   variant origin nature name note palette status tags created_ts url_preview
//              created_from
//   Foreign    variant original_event_id collection_room_id status tags created_ts
//              personal_note personal_name
//   Deleted    variant deletion_reason
//   Tombstoned variant origin nature name note palette created_ts url_preview created_from
//   Orphaned   variant created_ts
// `note`, `palette`, `url_preview`, `personal_note`, `personal_name`, `deletion_reason`: null
// reads as absent, left out when absent. `tags`: missing reads as empty, null fails, left out
// when empty. `created_from`: null reads as absent, always written (null when absent).
// Also read from the array form: the tag, then the fields in declaration order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_content.hpp"
#include "events/matrix_ids.hpp"
#include "events/quom_nature.hpp"
#include "events/quom_note.hpp"
#include "events/quom_origin.hpp"
#include "events/string_enums.hpp"
#include "events/user_tags.hpp"

namespace quoms::events {

// The Matrix event and room an item was made from; JSON [event id, room id].
struct BookmarkSource {
  OwnedEventId event_id;
  OwnedRoomId room_id;
  friend bool operator==(const BookmarkSource&, const BookmarkSource&) = default;
};

struct PersonalBookmarkState {
  QuomOrigin origin;
  QuomNature nature;
  std::string name;
  std::optional<QuomNote> note;
  std::optional<std::vector<std::string>> palette;
  ReadStatus status = ReadStatus::Known::Unread;
  UserTags tags;
  std::uint64_t created_ts = 0;
  std::optional<UrlPreview> url_preview;
  std::optional<BookmarkSource> created_from;
  friend bool operator==(const PersonalBookmarkState&, const PersonalBookmarkState&) = default;
};

// An item of a shared collection, by reference to its shared item message, with the user's own
// read status, tags, note and name.
struct ForeignBookmarkState {
  OwnedEventId original_event_id;
  OwnedRoomId collection_room_id;
  ReadStatus status = ReadStatus::Known::Unread;
  UserTags tags;
  std::uint64_t created_ts = 0;
  std::optional<QuomNote> personal_note;
  std::optional<std::string> personal_name;
  friend bool operator==(const ForeignBookmarkState&, const ForeignBookmarkState&) = default;
};

struct DeletedBookmarkState {
  std::optional<std::string> deletion_reason;  // free text, kept exactly
  friend bool operator==(const DeletedBookmarkState&, const DeletedBookmarkState&) = default;
};

struct TombstonedBookmarkState {
  QuomOrigin origin;
  QuomNature nature;
  std::string name;
  std::optional<QuomNote> note;
  std::optional<std::vector<std::string>> palette;
  std::uint64_t created_ts = 0;
  std::optional<UrlPreview> url_preview;
  std::optional<BookmarkSource> created_from;
  friend bool operator==(const TombstonedBookmarkState&, const TombstonedBookmarkState&) = default;
};

struct OrphanedBookmarkState {
  std::uint64_t created_ts = 0;
  friend bool operator==(const OrphanedBookmarkState&, const OrphanedBookmarkState&) = default;
};

struct QuomsBookmarkEventContent {
  using Variant = std::variant<PersonalBookmarkState, ForeignBookmarkState, DeletedBookmarkState,
                               TombstonedBookmarkState, OrphanedBookmarkState>;
  static constexpr std::string_view kEventType = "quoms.bookmark.state";

  Variant state;

  // The value of "variant" ("Personal" ...).
  std::string_view variant_tag() const;
  // The lower-case name of the variant ("personal" ...).
  BookmarkStateVariant variant_name() const;

  static JsonResult<QuomsBookmarkEventContent> from_json(const JsonValue& v);
  static JsonResult<QuomsBookmarkEventContent> from_json_text(std::string_view text);
  JsonValue to_json() const;
  // Compact text form.
  std::string to_json_text() const;
  // Value form: members by name.
  nlohmann::json to_json_value() const;

  friend bool operator==(const QuomsBookmarkEventContent&,
                         const QuomsBookmarkEventContent&) = default;
};

// Redaction keeps nothing: written as {}, read from any object (or the empty array).
struct RedactedQuomsBookmarkEventContent {
  static JsonResult<RedactedQuomsBookmarkEventContent> from_json(const JsonValue& v);
  JsonValue to_json() const { return JsonValue(JsonValue::Object{}); }
  friend bool operator==(const RedactedQuomsBookmarkEventContent&,
                         const RedactedQuomsBookmarkEventContent&) = default;
};

RedactedQuomsBookmarkEventContent redact(const QuomsBookmarkEventContent&);

}  // namespace quoms::events
