#pragma once
// QuomsCollectionEventContent: the content of the state event "quoms.collection.state" (state
// key: the collection's id), tagged by "variant": "Personal", "Shared", "Computed", "Deleted".
//
// Member order of the text form:
//   Personal  variant created_ts name color description personal_quom_ids
//   Shared    variant created_ts latest_update_ts collection_room_id
//   Computed  variant created_ts name color description filters
//   Deleted   variant deletion_reason
// `description`: null reads as absent, left out when absent. `personal_quom_ids`: missing reads
// as empty, null fails, left out when empty. `filters`: required, null fails.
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
#include "events/matrix_ids.hpp"
#include "events/quoms_id.hpp"
#include "events/string_enums.hpp"

namespace quoms::events {

// The filters of a computed collection. Every field is optional: missing or null is absent and
// left out on writing; a present list is written even when empty (empty and absent differ).
// Written in declaration order; {} when nothing is present.
struct ComputedCollectionFilters {
  std::optional<std::vector<OwnedUserId>> senders;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::vector<QuomNatureKind>> natures;
  std::optional<std::vector<OwnedCollectionId>> collections;
  std::optional<std::vector<ReadStatus>> status;
  std::optional<std::uint64_t> created_ts_start;
  std::optional<std::uint64_t> created_ts_end;
  std::optional<std::uint64_t> updated_ts_start;
  std::optional<std::uint64_t> updated_ts_end;
  std::optional<std::vector<BookmarkStateVariant>> variants;

  // An object or an array of exactly ten elements; anything else fails expecting
  // "struct ComputedCollectionFilters".
  static JsonResult<ComputedCollectionFilters> from_json(const JsonValue& v);
  JsonValue to_json() const;

  friend bool operator==(const ComputedCollectionFilters&,
                         const ComputedCollectionFilters&) = default;
};

struct PersonalCollectionState {
  std::uint64_t created_ts = 0;
  std::string name;
  std::string color;
  std::optional<std::string> description;
  std::vector<OwnedQuomId> personal_quom_ids;
  friend bool operator==(const PersonalCollectionState&, const PersonalCollectionState&) = default;
};

// A collection turned into a shared room; its items live in that room.
struct SharedCollectionState {
  std::uint64_t created_ts = 0;
  std::uint64_t latest_update_ts = 0;
  OwnedRoomId collection_room_id;
  friend bool operator==(const SharedCollectionState&, const SharedCollectionState&) = default;
};

struct ComputedCollectionState {
  std::uint64_t created_ts = 0;
  std::string name;
  std::string color;
  std::optional<std::string> description;
  ComputedCollectionFilters filters;
  friend bool operator==(const ComputedCollectionState&, const ComputedCollectionState&) = default;
};

struct DeletedCollectionState {
  DeletionReason deletion_reason = DeletionReason::Known::Unknown;
  friend bool operator==(const DeletedCollectionState&, const DeletedCollectionState&) = default;
};

struct QuomsCollectionEventContent {
  using Variant = std::variant<PersonalCollectionState, SharedCollectionState,
                               ComputedCollectionState, DeletedCollectionState>;
  static constexpr std::string_view kEventType = "quoms.collection.state";

  Variant state;

  std::string_view variant_tag() const;

  static JsonResult<QuomsCollectionEventContent> from_json(const JsonValue& v);
  static JsonResult<QuomsCollectionEventContent> from_json_text(std::string_view text);
  JsonValue to_json() const;
  std::string to_json_text() const;
  nlohmann::json to_json_value() const;

  friend bool operator==(const QuomsCollectionEventContent&,
                         const QuomsCollectionEventContent&) = default;
};

// Redaction keeps nothing: written as {}, read from any object (not from an array).
struct RedactedQuomsCollectionEventContent {
  static JsonResult<RedactedQuomsCollectionEventContent> from_json(const JsonValue& v);
  JsonValue to_json() const { return JsonValue(JsonValue::Object{}); }
  friend bool operator==(const RedactedQuomsCollectionEventContent&,
                         const RedactedQuomsCollectionEventContent&) = default;
};

RedactedQuomsCollectionEventContent redact(const QuomsCollectionEventContent&);

}  // namespace quoms::events
