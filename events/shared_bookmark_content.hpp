#pragma once
// QuomsSharedBookmarkEventContent: the content of the message-like event "quoms.bookmark.shared",
// an item shared into a shared collection's room.
//
// Text form: "quom_id", "origin", "nature", "name", "note", "palette", "shared_tags",
// "com.beeper.linkpreviews" (the last four only when present / non-empty). The previews are
// also read under "m.url_previews"; both names count as one field. Value form: members by name
// ("com.beeper.linkpreviews" first, "shared_tags" last). Relation ("m.relates_to") and mentions
// members are neither read nor kept. Also read from the array form (six required elements).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_content.hpp"
#include "events/quom_nature.hpp"
#include "events/quom_note.hpp"
#include "events/quom_origin.hpp"
#include "events/quoms_id.hpp"
#include "events/user_tags.hpp"

namespace quoms::events {

struct QuomsSharedBookmarkEventContent {
  static constexpr std::string_view kEventType = "quoms.bookmark.shared";

  OwnedQuomId quom_id;
  QuomOrigin origin;
  QuomNature nature;
  std::string name;
  std::optional<QuomNote> note;
  std::optional<std::vector<std::string>> palette;
  UserTags shared_tags;  // the tags each member attached to the item
  std::optional<std::vector<UrlPreview>> url_previews;

  static JsonResult<QuomsSharedBookmarkEventContent> from_json(const JsonValue& v);
  static JsonResult<QuomsSharedBookmarkEventContent> from_json_text(std::string_view text);
  JsonValue to_json() const;
  // Compact text form, members in declaration order (the send queue's form).
  std::string to_json_text() const;
  // Value form, members by name (the direct send's and encryption's form).
  nlohmann::json to_json_value() const;

  friend bool operator==(const QuomsSharedBookmarkEventContent&,
                         const QuomsSharedBookmarkEventContent&) = default;
};

// Redaction keeps nothing: written as {}, read from any object or the empty array.
struct RedactedQuomsSharedBookmarkEventContent {
  static JsonResult<RedactedQuomsSharedBookmarkEventContent> from_json(const JsonValue& v);
  JsonValue to_json() const { return JsonValue(JsonValue::Object{}); }
  friend bool operator==(const RedactedQuomsSharedBookmarkEventContent&,
                         const RedactedQuomsSharedBookmarkEventContent&) = default;
};

RedactedQuomsSharedBookmarkEventContent redact(const QuomsSharedBookmarkEventContent&);

// What the timeline shows of such a message: the content with one link preview (the first).
struct SharedBookmark {
  OwnedQuomId quom_id;
  QuomOrigin origin;
  QuomNature nature;
  std::string name;
  std::optional<QuomNote> note;
  std::optional<std::vector<std::string>> palette;
  UserTags shared_tags;
  std::optional<UrlPreview> url_preview;

  static SharedBookmark from_content(QuomsSharedBookmarkEventContent content);

  friend bool operator==(const SharedBookmark&, const SharedBookmark&) = default;
};

}  // namespace quoms::events
