#include "events/shared_bookmark_content.hpp"

#include <array>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {

using P = Presence;

constexpr std::array<FieldLayout, 8> kFields{{
    {"quom_id", P::Required},
    {"origin", P::Required},
    {"nature", P::Required},
    {"name", P::Required},
    {"note", P::Optional},
    {"palette", P::Optional},
    {"shared_tags", P::Defaulted},
    {"com.beeper.linkpreviews", P::Defaulted, "m.url_previews"},
}};
constexpr RecordLayout kLayout{"QuomsSharedBookmarkEventContent", kFields};

JsonResult<std::vector<UrlPreview>> read_previews(const JsonValue& v) {
  return read_list(v, read_url_preview);
}

}  // namespace

JsonResult<QuomsSharedBookmarkEventContent> QuomsSharedBookmarkEventContent::from_json(
    const JsonValue& v) {
  QuomsSharedBookmarkEventContent c;
  auto r = read_record(v, kLayout, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(c.quom_id, read_quom_id(x));
      case 1:
        return assign(c.origin, deserialize_origin_field(x));
      case 2:
        return assign(c.nature, deserialize_nature_field(x));
      case 3:
        return assign(c.name, read_string(x));
      case 4:
        return assign(c.note, deserialize_note_field(x));
      case 5:
        return assign(c.palette, read_optional(x, read_string_list));
      case 6:
        return assign(c.shared_tags, read_user_tags(x));
      default:
        return assign(c.url_previews, read_optional(x, read_previews));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return c;
}

JsonResult<QuomsSharedBookmarkEventContent> QuomsSharedBookmarkEventContent::from_json_text(
    std::string_view text) {
  auto v = parse_json(text);
  if (!v) return fail(std::move(v.error()));
  return from_json(*v);
}

JsonValue QuomsSharedBookmarkEventContent::to_json() const {
  JsonValue::Object out;
  out.emplace_back();
  out.back().name = "quom_id";
  out.back().value = JsonValue(quom_id.str());
  serialize_origin_field(origin, out);
  serialize_nature_field(nature, out);
  ObjectWriter w;
  for (auto& m : out) w.add(m.name, std::move(m.value));
  w.add("name", JsonValue(name));
  w.add_if("note", note, quom_note_json);
  w.add_if("palette", palette, string_list_json);
  if (!shared_tags.empty()) w.add("shared_tags", user_tags_json(shared_tags));
  w.add_if("com.beeper.linkpreviews", url_previews, [](const std::vector<UrlPreview>& list) {
    JsonValue::Array a;
    for (const auto& p : list) a.push_back(url_preview_json(p));
    return JsonValue(std::move(a));
  });
  return w.finish();
}

std::string QuomsSharedBookmarkEventContent::to_json_text() const {
  return quoms::events::to_json_text(to_json());
}

nlohmann::json QuomsSharedBookmarkEventContent::to_json_value() const {
  return to_nlohmann(to_json());
}

JsonResult<RedactedQuomsSharedBookmarkEventContent>
RedactedQuomsSharedBookmarkEventContent::from_json(const JsonValue& v) {
  static constexpr RecordLayout kRedacted{"RedactedQuomsSharedBookmarkEventContent", {}};
  auto r = read_record(v, kRedacted,
                       [](std::size_t, const JsonValue&) -> JsonResult<void> { return {}; });
  if (!r) return fail(std::move(r.error()));
  return RedactedQuomsSharedBookmarkEventContent{};
}

RedactedQuomsSharedBookmarkEventContent redact(const QuomsSharedBookmarkEventContent&) {
  return {};
}

SharedBookmark SharedBookmark::from_content(QuomsSharedBookmarkEventContent c) {
  std::optional<UrlPreview> first;
  if (c.url_previews && !c.url_previews->empty()) first = std::move(c.url_previews->front());
  return SharedBookmark{std::move(c.quom_id),     std::move(c.origin), std::move(c.nature),
                        std::move(c.name),        std::move(c.note),   std::move(c.palette),
                        std::move(c.shared_tags), std::move(first)};
}

}  // namespace quoms::events
