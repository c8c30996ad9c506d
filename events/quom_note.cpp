#include "events/quom_note.hpp"

#include <fmt/format.h>

#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

namespace {

constexpr std::string_view kAudio = "quoms.note.audio";
constexpr std::string_view kText = "quoms.note.text";

template <class T>
JsonResult<std::optional<QuomNote>> wrap(JsonResult<T>&& r) {
  if (!r) return fail(std::move(r.error()));
  return std::optional<QuomNote>(QuomNote{std::move(*r)});
}

}  // namespace

std::string_view QuomNote::tag() const {
  switch (value.index()) {
    case 0:
      return kAudio;
    case 1:
      return kText;
    default:
      return std::get<QuomCustomNoteEventContent>(value).notetype;
  }
}

JsonResult<std::optional<QuomNote>> deserialize_note_field(const JsonValue& raw) {
  if (raw.is_null()) return std::optional<QuomNote>{};
  JsonValue v = normalized(raw);
  auto tag = union_tag(v, QuomNote::kTagKey);
  if (!tag) return fail(std::move(tag.error()));
  if (*tag == kAudio) return wrap(read_audio_message(v));
  if (*tag == kText) return wrap(read_text_message(v));
  auto body = custom_body(v);
  if (!body) return fail(std::move(body.error()));
  JsonResult<std::optional<QuomNote>> out(std::in_place, std::in_place);
  (*out)->value.emplace<QuomCustomNoteEventContent>(std::move(*tag), std::move(*body),
                                                    custom_data(v, {QuomNote::kTagKey, "body"}));
  return out;
}

JsonResult<std::optional<QuomNote>> deserialize_note_field(std::string_view json_text) {
  auto v = parse_json(json_text);
  if (!v) return fail(std::move(v.error()));
  return deserialize_note_field(*v);
}

std::string NoteArgumentError::to_string() const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, error.to_string());
}

std::expected<std::optional<QuomNote>, NoteArgumentError> deserialize_note_argument(
    const nlohmann::json& args, std::string_view command, std::string_view key) {
  if (!args.is_object()) return std::optional<QuomNote>{};
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<QuomNote>{};
  auto value = from_nlohmann_bounded(*it);
  if (!value) {
    return std::unexpected(
        NoteArgumentError{std::string(key), std::string(command), std::move(value.error())});
  }
  auto note = deserialize_note_field(*value);
  if (!note) {
    return std::unexpected(
        NoteArgumentError{std::string(key), std::string(command), std::move(note.error())});
  }
  return std::move(*note);
}

JsonValue quom_note_json(const QuomNote& note) {
  JsonValue::Object out;
  out.emplace_back();
  out.back().name = QuomNote::kTagKey;
  out.back().value = JsonValue(note.tag());
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, QuomCustomNoteEventContent>) {
          out.push_back({"body", JsonValue(c.body)});
          append_custom_data(c.data, {QuomNote::kTagKey, "body"}, out);
        } else {
          append_message_members(c, out);
        }
      },
      note.value);
  return out;
}

void serialize_note_field(const std::optional<QuomNote>& note, std::string_view key,
                          JsonValue::Object& out) {
  out.emplace_back();
  out.back().name = key;
  if (note) out.back().value = quom_note_json(*note);
}

void serialize_note_field(const std::optional<QuomNote>& note, std::string_view key,
                          nlohmann::json& out) {
  out[std::string(key)] = note ? to_nlohmann(quom_note_json(*note)) : nlohmann::json(nullptr);
}

}  // namespace quoms::events
