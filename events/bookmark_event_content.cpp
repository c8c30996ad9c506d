#include "events/bookmark_event_content.hpp"

#include <array>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {

constexpr std::array<std::string_view, 5> kVariants{"Personal", "Foreign", "Deleted", "Tombstoned",
                                                    "Orphaned"};

using P = Presence;

constexpr std::array<FieldLayout, 10> kPersonalFields{{
    {"origin", P::Required},
    {"nature", P::Required},
    {"name", P::Required},
    {"note", P::Optional},
    {"palette", P::Optional},
    {"status", P::Required},
    {"tags", P::Defaulted},
    {"created_ts", P::Required},
    {"url_preview", P::Optional},
    {"created_from", P::Optional},
}};
constexpr RecordLayout kPersonal{"PersonalBookmarkState", kPersonalFields};

constexpr std::array<FieldLayout, 7> kForeignFields{{
    {"original_event_id", P::Required},
    {"collection_room_id", P::Required},
    {"status", P::Required},
    {"tags", P::Defaulted},
    {"created_ts", P::Required},
    {"personal_note", P::Optional},
    {"personal_name", P::Optional},
}};
constexpr RecordLayout kForeign{"ForeignBookmarkState", kForeignFields};

constexpr std::array<FieldLayout, 1> kDeletedFields{{{"deletion_reason", P::Optional}}};
constexpr RecordLayout kDeleted{"DeletedBookmarkState", kDeletedFields};

constexpr std::array<FieldLayout, 8> kTombstonedFields{{
    {"origin", P::Required},
    {"nature", P::Required},
    {"name", P::Required},
    {"note", P::Optional},
    {"palette", P::Optional},
    {"created_ts", P::Required},
    {"url_preview", P::Optional},
    {"created_from", P::Optional},
}};
constexpr RecordLayout kTombstoned{"TombstonedBookmarkState", kTombstonedFields};

constexpr std::array<FieldLayout, 1> kOrphanedFields{{{"created_ts", P::Required}}};
constexpr RecordLayout kOrphaned{"OrphanedBookmarkState", kOrphanedFields};

JsonResult<std::string> read_str(const JsonValue& v) {
  return read_string(v);
}

JsonResult<BookmarkSource> read_source(const JsonValue& v) {
  auto pair = read_pair<OwnedEventId, OwnedRoomId>(v, read_event_id, read_room_id);
  if (!pair) return fail(std::move(pair.error()));
  return BookmarkSource{std::move(pair->first), std::move(pair->second)};
}

JsonValue source_json(const std::optional<BookmarkSource>& s) {
  if (!s) return JsonValue();
  return JsonValue(JsonValue::Array{JsonValue(s->event_id.str()), JsonValue(s->room_id.str())});
}

JsonResult<void> read_origin(QuomOrigin& slot, const JsonValue& v) {
  return assign(slot, deserialize_origin_field(v));
}
JsonResult<void> read_nature(QuomNature& slot, const JsonValue& v) {
  return assign(slot, deserialize_nature_field(v));
}
JsonResult<void> read_note(std::optional<QuomNote>& slot, const JsonValue& v) {
  return assign(slot, deserialize_note_field(v));
}

template <class T>
JsonResult<QuomsBookmarkEventContent> wrap(JsonResult<void>&& r, T&& state) {
  if (!r) return fail(std::move(r.error()));
  return QuomsBookmarkEventContent{std::forward<T>(state)};
}

JsonResult<QuomsBookmarkEventContent> read_personal(const RecordSource& src) {
  PersonalBookmarkState s;
  auto r = src.read(kPersonal, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return read_origin(s.origin, v);
      case 1:
        return read_nature(s.nature, v);
      case 2:
        return assign(s.name, read_string(v));
      case 3:
        return read_note(s.note, v);
      case 4:
        return assign(s.palette, read_optional(v, read_string_list));
      case 5:
        return assign(s.status, read_string_enum<ReadStatus>(v));
      case 6:
        return assign(s.tags, read_user_tags(v));
      case 7:
        return assign(s.created_ts, read_timestamp(v));
      case 8:
        return assign(s.url_preview, read_optional(v, read_url_preview));
      default:
        return assign(s.created_from, read_optional(v, read_source));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsBookmarkEventContent> read_foreign(const RecordSource& src) {
  ForeignBookmarkState s;
  auto r = src.read(kForeign, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(s.original_event_id, read_event_id(v));
      case 1:
        return assign(s.collection_room_id, read_room_id(v));
      case 2:
        return assign(s.status, read_string_enum<ReadStatus>(v));
      case 3:
        return assign(s.tags, read_user_tags(v));
      case 4:
        return assign(s.created_ts, read_timestamp(v));
      case 5:
        return read_note(s.personal_note, v);
      default:
        return assign(s.personal_name, read_optional(v, read_str));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsBookmarkEventContent> read_deleted(const RecordSource& src) {
  DeletedBookmarkState s;
  auto r = src.read(kDeleted, [&](std::size_t, const JsonValue& v) -> JsonResult<void> {
    return assign(s.deletion_reason, read_optional(v, read_str));
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsBookmarkEventContent> read_tombstoned(const RecordSource& src) {
  TombstonedBookmarkState s;
  auto r = src.read(kTombstoned, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return read_origin(s.origin, v);
      case 1:
        return read_nature(s.nature, v);
      case 2:
        return assign(s.name, read_string(v));
      case 3:
        return read_note(s.note, v);
      case 4:
        return assign(s.palette, read_optional(v, read_string_list));
      case 5:
        return assign(s.created_ts, read_timestamp(v));
      case 6:
        return assign(s.url_preview, read_optional(v, read_url_preview));
      default:
        return assign(s.created_from, read_optional(v, read_source));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsBookmarkEventContent> read_orphaned(const RecordSource& src) {
  OrphanedBookmarkState s;
  auto r = src.read(kOrphaned, [&](std::size_t, const JsonValue& v) -> JsonResult<void> {
    return assign(s.created_ts, read_timestamp(v));
  });
  return wrap(std::move(r), std::move(s));
}

// The members the personal and tombstoned states share, in their order, around `between`.
template <class S, class F>
void write_item_data(const S& s, ObjectWriter& w, F&& between) {
  JsonValue::Object head;
  serialize_origin_field(s.origin, head);
  serialize_nature_field(s.nature, head);
  for (auto& m : head) w.add(m.name, std::move(m.value));
  w.add("name", JsonValue(s.name));
  w.add_if("note", s.note, quom_note_json);
  w.add_if("palette", s.palette, string_list_json);
  between();
  w.add("created_ts", JsonValue(s.created_ts));
  w.add_if("url_preview", s.url_preview, url_preview_json);
  w.add("created_from", source_json(s.created_from));
}

}  // namespace

std::string_view QuomsBookmarkEventContent::variant_tag() const {
  return kVariants[state.index()];
}

BookmarkStateVariant QuomsBookmarkEventContent::variant_name() const {
  return static_cast<BookmarkStateVariant::Known>(state.index());
}

JsonResult<QuomsBookmarkEventContent> QuomsBookmarkEventContent::from_json(const JsonValue& v) {
  return read_internally_tagged<QuomsBookmarkEventContent>(
      v, "variant", kVariants, "QuomsBookmarkEventContent",
      [](std::size_t index, const RecordSource& src) -> JsonResult<QuomsBookmarkEventContent> {
        switch (index) {
          case 0:
            return read_personal(src);
          case 1:
            return read_foreign(src);
          case 2:
            return read_deleted(src);
          case 3:
            return read_tombstoned(src);
          default:
            return read_orphaned(src);
        }
      });
}

JsonResult<QuomsBookmarkEventContent> QuomsBookmarkEventContent::from_json_text(
    std::string_view text) {
  auto v = parse_json(text);
  if (!v) return fail(std::move(v.error()));
  return from_json(*v);
}

JsonValue QuomsBookmarkEventContent::to_json() const {
  ObjectWriter w;
  w.add("variant", JsonValue(variant_tag()));
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, PersonalBookmarkState>) {
          write_item_data(s, w, [&] {
            w.add("status", string_enum_json(s.status));
            if (!s.tags.empty()) w.add("tags", user_tags_json(s.tags));
          });
        } else if constexpr (std::is_same_v<T, ForeignBookmarkState>) {
          w.add("original_event_id", JsonValue(s.original_event_id.str()));
          w.add("collection_room_id", JsonValue(s.collection_room_id.str()));
          w.add("status", string_enum_json(s.status));
          if (!s.tags.empty()) w.add("tags", user_tags_json(s.tags));
          w.add("created_ts", JsonValue(s.created_ts));
          w.add_if("personal_note", s.personal_note, quom_note_json);
          w.add_if("personal_name", s.personal_name,
                   [](const std::string& n) { return JsonValue(n); });
        } else if constexpr (std::is_same_v<T, DeletedBookmarkState>) {
          w.add_if("deletion_reason", s.deletion_reason,
                   [](const std::string& n) { return JsonValue(n); });
        } else if constexpr (std::is_same_v<T, TombstonedBookmarkState>) {
          write_item_data(s, w, [] {});
        } else {
          w.add("created_ts", JsonValue(s.created_ts));
        }
      },
      state);
  return w.finish();
}

std::string QuomsBookmarkEventContent::to_json_text() const {
  return quoms::events::to_json_text(to_json());
}

nlohmann::json QuomsBookmarkEventContent::to_json_value() const {
  return to_nlohmann(to_json());
}

JsonResult<RedactedQuomsBookmarkEventContent> RedactedQuomsBookmarkEventContent::from_json(
    const JsonValue& v) {
  static constexpr RecordLayout kLayout{"RedactedQuomsBookmarkEventContent", {}};
  auto r =
      read_record(v, kLayout, [](std::size_t, const JsonValue&) -> JsonResult<void> { return {}; });
  if (!r) return fail(std::move(r.error()));
  return RedactedQuomsBookmarkEventContent{};
}

RedactedQuomsBookmarkEventContent redact(const QuomsBookmarkEventContent&) {
  return {};
}

}  // namespace quoms::events
