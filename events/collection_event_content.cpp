#include "events/collection_event_content.hpp"

#include <array>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {

constexpr std::array<std::string_view, 4> kVariants{"Personal", "Shared", "Computed", "Deleted"};

using P = Presence;

constexpr std::array<FieldLayout, 5> kPersonalFields{{
    {"created_ts", P::Required},
    {"name", P::Required},
    {"color", P::Required},
    {"description", P::Optional},
    {"personal_quom_ids", P::Defaulted},
}};
constexpr RecordLayout kPersonal{"PersonalCollectionState", kPersonalFields};

constexpr std::array<FieldLayout, 3> kSharedFields{{
    {"created_ts", P::Required},
    {"latest_update_ts", P::Required},
    {"collection_room_id", P::Required},
}};
constexpr RecordLayout kShared{"SharedCollectionState", kSharedFields};

constexpr std::array<FieldLayout, 5> kComputedFields{{
    {"created_ts", P::Required},
    {"name", P::Required},
    {"color", P::Required},
    {"description", P::Optional},
    {"filters", P::Required},
}};
constexpr RecordLayout kComputed{"ComputedCollectionState", kComputedFields};

constexpr std::array<FieldLayout, 1> kDeletedFields{{{"deletion_reason", P::Required}}};
constexpr RecordLayout kDeleted{"DeletedCollectionState", kDeletedFields};

constexpr std::array<FieldLayout, 10> kFilterFields{{
    {"senders", P::Optional},
    {"tags", P::Optional},
    {"natures", P::Optional},
    {"collections", P::Optional},
    {"status", P::Optional},
    {"created_ts_start", P::Optional},
    {"created_ts_end", P::Optional},
    {"updated_ts_start", P::Optional},
    {"updated_ts_end", P::Optional},
    {"variants", P::Optional},
}};
constexpr RecordLayout kFilters{"ComputedCollectionFilters", kFilterFields};

JsonResult<std::string> read_str(const JsonValue& v) {
  return read_string(v);
}

template <class F>
auto optional_list(const JsonValue& v, F&& read_elem) {
  return read_optional(v, [&](const JsonValue& x) { return read_list(x, read_elem); });
}

template <class T>
JsonResult<QuomsCollectionEventContent> wrap(JsonResult<void>&& r, T&& state) {
  if (!r) return fail(std::move(r.error()));
  return QuomsCollectionEventContent{std::forward<T>(state)};
}

JsonResult<QuomsCollectionEventContent> read_personal(const RecordSource& src) {
  PersonalCollectionState s;
  auto r = src.read(kPersonal, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(s.created_ts, read_timestamp(v));
      case 1:
        return assign(s.name, read_string(v));
      case 2:
        return assign(s.color, read_string(v));
      case 3:
        return assign(s.description, read_optional(v, read_str));
      default:
        return assign(s.personal_quom_ids, read_list(v, read_quom_id));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsCollectionEventContent> read_shared(const RecordSource& src) {
  SharedCollectionState s;
  auto r = src.read(kShared, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(s.created_ts, read_timestamp(v));
      case 1:
        return assign(s.latest_update_ts, read_timestamp(v));
      default:
        return assign(s.collection_room_id, read_room_id(v));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsCollectionEventContent> read_computed(const RecordSource& src) {
  ComputedCollectionState s;
  auto r = src.read(kComputed, [&](std::size_t i, const JsonValue& v) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(s.created_ts, read_timestamp(v));
      case 1:
        return assign(s.name, read_string(v));
      case 2:
        return assign(s.color, read_string(v));
      case 3:
        return assign(s.description, read_optional(v, read_str));
      default:
        return assign(s.filters, ComputedCollectionFilters::from_json(v));
    }
  });
  return wrap(std::move(r), std::move(s));
}

JsonResult<QuomsCollectionEventContent> read_deleted(const RecordSource& src) {
  DeletedCollectionState s;
  auto r = src.read(kDeleted, [&](std::size_t, const JsonValue& v) -> JsonResult<void> {
    return assign(s.deletion_reason, read_string_enum<DeletionReason>(v));
  });
  return wrap(std::move(r), std::move(s));
}

template <class T, class F>
JsonValue list_json(const std::vector<T>& list, F&& write) {
  JsonValue::Array out;
  out.reserve(list.size());
  for (const auto& e : list) out.push_back(write(e));
  return out;
}

JsonValue text_json(const std::string& s) {
  return JsonValue(s);
}

}  // namespace

JsonResult<ComputedCollectionFilters> ComputedCollectionFilters::from_json(const JsonValue& v) {
  ComputedCollectionFilters f;
  auto r = read_record(v, kFilters, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(f.senders, optional_list(x, read_user_id));
      case 1:
        return assign(f.tags, optional_list(x, read_str));
      case 2:
        return assign(f.natures, optional_list(x, read_string_enum<QuomNatureKind>));
      case 3:
        return assign(f.collections, optional_list(x, read_collection_id));
      case 4:
        return assign(f.status, optional_list(x, read_string_enum<ReadStatus>));
      case 5:
        return assign(f.created_ts_start, read_optional(x, read_timestamp));
      case 6:
        return assign(f.created_ts_end, read_optional(x, read_timestamp));
      case 7:
        return assign(f.updated_ts_start, read_optional(x, read_timestamp));
      case 8:
        return assign(f.updated_ts_end, read_optional(x, read_timestamp));
      default:
        return assign(f.variants, optional_list(x, read_string_enum<BookmarkStateVariant>));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return f;
}

JsonValue ComputedCollectionFilters::to_json() const {
  auto ids = [](const auto& id) { return JsonValue(id.str()); };
  auto enums = [](const auto& e) { return string_enum_json(e); };
  auto ts = [](std::uint64_t t) { return JsonValue(t); };
  ObjectWriter w;
  w.add_if("senders", senders, [&](const auto& l) { return list_json(l, ids); });
  w.add_if("tags", tags, [&](const auto& l) { return list_json(l, text_json); });
  w.add_if("natures", natures, [&](const auto& l) { return list_json(l, enums); });
  w.add_if("collections", collections, [&](const auto& l) { return list_json(l, ids); });
  w.add_if("status", status, [&](const auto& l) { return list_json(l, enums); });
  w.add_if("created_ts_start", created_ts_start, ts);
  w.add_if("created_ts_end", created_ts_end, ts);
  w.add_if("updated_ts_start", updated_ts_start, ts);
  w.add_if("updated_ts_end", updated_ts_end, ts);
  w.add_if("variants", variants, [&](const auto& l) { return list_json(l, enums); });
  return w.finish();
}

std::string_view QuomsCollectionEventContent::variant_tag() const {
  return kVariants[state.index()];
}

JsonResult<QuomsCollectionEventContent> QuomsCollectionEventContent::from_json(const JsonValue& v) {
  return read_internally_tagged<QuomsCollectionEventContent>(
      v, "variant", kVariants, "QuomsCollectionEventContent",
      [](std::size_t index, const RecordSource& src) -> JsonResult<QuomsCollectionEventContent> {
        switch (index) {
          case 0:
            return read_personal(src);
          case 1:
            return read_shared(src);
          case 2:
            return read_computed(src);
          default:
            return read_deleted(src);
        }
      });
}

JsonResult<QuomsCollectionEventContent> QuomsCollectionEventContent::from_json_text(
    std::string_view text) {
  auto v = parse_json(text);
  if (!v) return fail(std::move(v.error()));
  return from_json(*v);
}

JsonValue QuomsCollectionEventContent::to_json() const {
  ObjectWriter w;
  w.add("variant", JsonValue(variant_tag()));
  auto text = [](const std::string& s) { return JsonValue(s); };
  std::visit(
      [&](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, PersonalCollectionState>) {
          w.add("created_ts", JsonValue(s.created_ts));
          w.add("name", JsonValue(s.name));
          w.add("color", JsonValue(s.color));
          w.add_if("description", s.description, text);
          if (!s.personal_quom_ids.empty()) {
            w.add("personal_quom_ids", list_json(s.personal_quom_ids, [](const auto& id) {
                    return JsonValue(id.str());
                  }));
          }
        } else if constexpr (std::is_same_v<T, SharedCollectionState>) {
          w.add("created_ts", JsonValue(s.created_ts));
          w.add("latest_update_ts", JsonValue(s.latest_update_ts));
          w.add("collection_room_id", JsonValue(s.collection_room_id.str()));
        } else if constexpr (std::is_same_v<T, ComputedCollectionState>) {
          w.add("created_ts", JsonValue(s.created_ts));
          w.add("name", JsonValue(s.name));
          w.add("color", JsonValue(s.color));
          w.add_if("description", s.description, text);
          w.add("filters", s.filters.to_json());
        } else {
          w.add("deletion_reason", string_enum_json(s.deletion_reason));
        }
      },
      state);
  return w.finish();
}

std::string QuomsCollectionEventContent::to_json_text() const {
  return quoms::events::to_json_text(to_json());
}

nlohmann::json QuomsCollectionEventContent::to_json_value() const {
  return to_nlohmann(to_json());
}

JsonResult<RedactedQuomsCollectionEventContent> RedactedQuomsCollectionEventContent::from_json(
    const JsonValue& v) {
  if (!v.is_object()) {
    return fail(
        JsonError::invalid_type(unexpected_text(v), "struct RedactedQuomsCollectionEventContent"));
  }
  return RedactedQuomsCollectionEventContent{};
}

RedactedQuomsCollectionEventContent redact(const QuomsCollectionEventContent&) {
  return {};
}

}  // namespace quoms::events
