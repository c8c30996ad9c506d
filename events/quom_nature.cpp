#include "events/quom_nature.hpp"

#include <array>

#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

namespace {

constexpr std::array<std::string_view, 8> kTags{"quoms.book",    "quoms.movie",  "quoms.music",
                                                "quoms.podcast", "quoms.video",  "quoms.article",
                                                "quoms.recipe",  "quoms.unknown"};

// The one member of the one-text records, by case index.
constexpr std::array<std::string_view, 7> kMembers{
    "isbn_number", "imdb_id", "mbid", "podcast_guid", "youtube_id", "author", "ingredients"};

JsonResult<std::optional<std::string>> optional_text(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  if (m == nullptr) return std::optional<std::string>{};
  return read_optional(*m, [](const JsonValue& x) { return read_string(x); });
}

template <class T>
JsonResult<QuomNature> one_text(const JsonValue& v, std::size_t index) {
  auto text = optional_text(v, kMembers[index]);
  if (!text) return fail(std::move(text.error()));
  return QuomNature{T{std::move(*text)}};
}

const std::optional<std::string>* text_member(const QuomNature::Variant& v) {
  return std::visit(
      [](const auto& c) -> const std::optional<std::string>* {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, QuomBookNature>) return &c.isbn_number;
        if constexpr (std::is_same_v<T, QuomMovieNature>) return &c.imdb_id;
        if constexpr (std::is_same_v<T, QuomMusicNature>) return &c.mbid;
        if constexpr (std::is_same_v<T, QuomPodcastNature>) return &c.podcast_guid;
        if constexpr (std::is_same_v<T, QuomVideoNature>) return &c.youtube_id;
        if constexpr (std::is_same_v<T, QuomArticleNature>) return &c.author;
        return nullptr;
      },
      v);
}

}  // namespace

std::string_view QuomNature::tag() const {
  if (const auto* c = std::get_if<CustomQuomNature>(&value)) return c->quomnature;
  return kTags[value.index()];
}

JsonResult<QuomNature> deserialize_nature_field(const JsonValue& raw) {
  JsonValue v = normalized(raw);
  auto tag = union_tag(v, QuomNature::kTagKey);
  if (!tag) return fail(std::move(tag.error()));
  std::size_t index = 0;
  while (index < kTags.size() && kTags[index] != *tag) ++index;
  switch (index) {
    case 0:
      return one_text<QuomBookNature>(v, 0);
    case 1:
      return one_text<QuomMovieNature>(v, 1);
    case 2:
      return one_text<QuomMusicNature>(v, 2);
    case 3:
      return one_text<QuomPodcastNature>(v, 3);
    case 4:
      return one_text<QuomVideoNature>(v, 4);
    case 5:
      return one_text<QuomArticleNature>(v, 5);
    case 6: {
      QuomRecipeNature recipe;
      if (const JsonValue* m = v.find("ingredients")) {
        auto list = read_optional(*m, read_string_list);
        if (!list) return fail(std::move(list.error()));
        recipe.ingredients = std::move(*list);
      }
      return QuomNature{std::move(recipe)};
    }
    case 7:
      return QuomNature{QuomUnknownNature{}};
    default:
      return QuomNature{CustomQuomNature{std::move(*tag), custom_data(v, {QuomNature::kTagKey})}};
  }
}

JsonResult<QuomNature> deserialize_nature_field(std::string_view json_text) {
  auto v = parse_json(json_text);
  if (!v) return fail(std::move(v.error()));
  return deserialize_nature_field(*v);
}

JsonValue quom_nature_json(const QuomNature& nature) {
  JsonValue::Object out;
  out.emplace_back();
  out.back().name = QuomNature::kTagKey;
  out.back().value = JsonValue(nature.tag());
  if (const auto* text = text_member(nature.value)) {
    if (*text) out.push_back({std::string(kMembers[nature.value.index()]), JsonValue(**text)});
  } else if (const auto* recipe = std::get_if<QuomRecipeNature>(&nature.value)) {
    if (recipe->ingredients) out.push_back({"ingredients", string_list_json(*recipe->ingredients)});
  } else if (const auto* custom = std::get_if<CustomQuomNature>(&nature.value)) {
    append_custom_data(custom->data, {QuomNature::kTagKey}, out);
  }
  return out;
}

void serialize_nature_field(const QuomNature& nature, JsonValue::Object& out) {
  out.push_back({"nature", quom_nature_json(nature)});
}

void serialize_nature_field(const QuomNature& nature, nlohmann::json& out) {
  out["nature"] = to_nlohmann(quom_nature_json(nature));
}

}  // namespace quoms::events
