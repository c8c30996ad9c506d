#include "events/shared_collection_content.hpp"

#include <array>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {

using P = Presence;

constexpr std::array<FieldLayout, 3> kInfoFields{{
    {"event_id", P::Required},
    {"latest_update_ts", P::Required},
    {"owner", P::Required},
}};
constexpr RecordLayout kInfo{"SharedCollectionBookmarkInfo", kInfoFields};

constexpr std::array<FieldLayout, 3> kContentFields{{
    {"collection_id", P::Required},
    {"color", P::Required},
    {"bookmarks", P::Defaulted},
}};
constexpr RecordLayout kContent{"QuomsSharedCollectionRoomEventContent", kContentFields};

constexpr std::array<FieldLayout, 3> kPossiblyRedactedFields{{
    {"collection_id", P::Optional},
    {"color", P::Optional},
    {"bookmarks", P::Defaulted},
}};
constexpr RecordLayout kPossiblyRedacted{"PossiblyRedactedQuomsSharedCollectionRoomEventContent",
                                         kPossiblyRedactedFields};

JsonResult<std::string> read_str(const JsonValue& v) {
  return read_string(v);
}

void add_bookmarks(const SharedBookmarks& map, ObjectWriter& w) {
  if (!map.empty()) w.add("bookmarks", shared_bookmarks_json(map));
}

}  // namespace

JsonResult<SharedCollectionBookmarkInfo> SharedCollectionBookmarkInfo::from_json(
    const JsonValue& v) {
  SharedCollectionBookmarkInfo info;
  auto r = read_record(v, kInfo, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(info.event_id, read_event_id(x));
      case 1:
        return assign(info.latest_update_ts, read_timestamp(x));
      default:
        return assign(info.owner, read_user_id(x));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return info;
}

JsonValue SharedCollectionBookmarkInfo::to_json() const {
  return ObjectWriter()
      .add("event_id", JsonValue(event_id.str()))
      .add("latest_update_ts", JsonValue(latest_update_ts))
      .add("owner", JsonValue(owner.str()))
      .finish();
}

JsonResult<SharedBookmarks> read_shared_bookmarks(const JsonValue& v) {
  const auto* obj = v.as_object();
  if (obj == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "a map"));
  SharedBookmarks map;
  for (const auto& m : *obj) {
    auto id = quom_id_from_key(m.name);
    if (!id) return fail(std::move(id.error()));
    auto info = SharedCollectionBookmarkInfo::from_json(m.value);
    if (!info) return fail(std::move(info.error()));
    map.insert_or_assign(std::move(*id), std::move(*info));
  }
  return map;
}

JsonValue shared_bookmarks_json(const SharedBookmarks& map) {
  JsonValue::Object out;
  out.reserve(map.size());
  for (const auto& [id, info] : map) {
    out.emplace_back();
    out.back().name = id.str();
    out.back().value = info.to_json();
  }
  return out;
}

std::string shared_bookmarks_json_text(const SharedBookmarks& map) {
  return to_json_text(shared_bookmarks_json(map));
}

JsonResult<QuomsSharedCollectionRoomEventContent> QuomsSharedCollectionRoomEventContent::from_json(
    const JsonValue& v) {
  QuomsSharedCollectionRoomEventContent c;
  auto r = read_record(v, kContent, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(c.collection_id, read_collection_id(x));
      case 1:
        return assign(c.color, read_string(x));
      default:
        return assign(c.bookmarks, read_shared_bookmarks(x));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return c;
}

JsonResult<QuomsSharedCollectionRoomEventContent>
QuomsSharedCollectionRoomEventContent::from_json_text(std::string_view text) {
  auto v = parse_json(text);
  if (!v) return fail(std::move(v.error()));
  return from_json(*v);
}

JsonValue QuomsSharedCollectionRoomEventContent::to_json() const {
  ObjectWriter w;
  w.add("collection_id", JsonValue(collection_id.str()));
  w.add("color", JsonValue(color));
  add_bookmarks(bookmarks, w);
  return w.finish();
}

std::string QuomsSharedCollectionRoomEventContent::to_json_text() const {
  return quoms::events::to_json_text(to_json());
}

nlohmann::json QuomsSharedCollectionRoomEventContent::to_json_value() const {
  return to_nlohmann(to_json());
}

JsonResult<PossiblyRedactedQuomsSharedCollectionRoomEventContent>
PossiblyRedactedQuomsSharedCollectionRoomEventContent::from_json(const JsonValue& v) {
  PossiblyRedactedQuomsSharedCollectionRoomEventContent c;
  auto r =
      read_record(v, kPossiblyRedacted, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
        switch (i) {
          case 0:
            return assign(c.collection_id, read_optional(x, read_collection_id));
          case 1:
            return assign(c.color, read_optional(x, read_str));
          default:
            return assign(c.bookmarks, read_shared_bookmarks(x));
        }
      });
  if (!r) return fail(std::move(r.error()));
  return c;
}

JsonValue PossiblyRedactedQuomsSharedCollectionRoomEventContent::to_json() const {
  ObjectWriter w;
  w.add_if("collection_id", collection_id, [](const auto& id) { return JsonValue(id.str()); });
  w.add_if("color", color, [](const std::string& s) { return JsonValue(s); });
  add_bookmarks(bookmarks, w);
  return w.finish();
}

JsonResult<RedactedQuomsSharedCollectionRoomEventContent>
RedactedQuomsSharedCollectionRoomEventContent::from_json(const JsonValue& v) {
  static constexpr RecordLayout kLayout{"RedactedQuomsSharedCollectionRoomEventContent", {}};
  auto r =
      read_record(v, kLayout, [](std::size_t, const JsonValue&) -> JsonResult<void> { return {}; });
  if (!r) return fail(std::move(r.error()));
  return RedactedQuomsSharedCollectionRoomEventContent{};
}

RedactedQuomsSharedCollectionRoomEventContent redact(const QuomsSharedCollectionRoomEventContent&) {
  return {};
}

}  // namespace quoms::events
