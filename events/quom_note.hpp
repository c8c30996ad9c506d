#pragma once
// QuomNote: a note attached to an item, a union tagged by the member "notetype"; wherever a note
// is held it may be absent (JSON null).
//
// Cases in declaration order: Audio "quoms.note.audio" and Text "quoms.note.text" (Matrix
// audio and text message contents), and the catch-all `_Custom` that keeps its tag, "body" and
// every other member.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_content.hpp"
#include "events/tagged_union.hpp"

namespace quoms::events {

struct QuomCustomNoteEventContent {
  std::string notetype;  // the tag value as read
  std::string body;
  CustomData data;  // every other member
  friend bool operator==(const QuomCustomNoteEventContent&,
                         const QuomCustomNoteEventContent&) = default;
};

struct QuomNote {
  using Variant =
      std::variant<AudioMessageEventContent, TextMessageEventContent, QuomCustomNoteEventContent>;
  static constexpr std::string_view kTagKey = "notetype";

  Variant value;

  std::string_view tag() const;

  friend bool operator==(const QuomNote&, const QuomNote&) = default;
};

// JSON null gives no note.
JsonResult<std::optional<QuomNote>> deserialize_note_field(const JsonValue& value);
JsonResult<std::optional<QuomNote>> deserialize_note_field(std::string_view json_text);

// A UI command's note argument failed to read: names the argument and the command.
struct NoteArgumentError {
  std::string key;
  std::string command;
  JsonError error;
  // "invalid args `<key>` for command `<command>`: <error>"
  std::string to_string() const;
};

// The note under `key` of a command's arguments: missing, null, or arguments that are not an
// object give no note; otherwise read as `deserialize_note_field`.
std::expected<std::optional<QuomNote>, NoteArgumentError> deserialize_note_argument(
    const nlohmann::json& args, std::string_view command, std::string_view key);

JsonValue quom_note_json(const QuomNote& note);
// Writes `key` with the note, or with null when there is none.
void serialize_note_field(const std::optional<QuomNote>& note, std::string_view key,
                          JsonValue::Object& out);
void serialize_note_field(const std::optional<QuomNote>& note, std::string_view key,
                          nlohmann::json& out);

}  // namespace quoms::events
