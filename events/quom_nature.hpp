#pragma once
// QuomNature: what kind of work an item is about, a union tagged by the member "quomnature".
//
// Cases in declaration order, with their tag values and their one optional member:
// Book "quoms.book" ("isbn_number"), Movie "quoms.movie" ("imdb_id"), Music "quoms.music"
// ("mbid"), Podcast "quoms.podcast" ("podcast_guid"), Video "quoms.video" ("youtube_id"),
// Article "quoms.article" ("author"), Recipe "quoms.recipe" ("ingredients", a list of strings),
// Unknown "quoms.unknown" (nothing), and the catch-all `_Custom` that keeps its tag and every
// other member. Members a case does not know are dropped; an unset member is left out on writing.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/tagged_union.hpp"

namespace quoms::events {

struct QuomBookNature {
  std::optional<std::string> isbn_number;
  friend bool operator==(const QuomBookNature&, const QuomBookNature&) = default;
};
struct QuomMovieNature {
  std::optional<std::string> imdb_id;
  friend bool operator==(const QuomMovieNature&, const QuomMovieNature&) = default;
};
struct QuomMusicNature {
  std::optional<std::string> mbid;
  friend bool operator==(const QuomMusicNature&, const QuomMusicNature&) = default;
};
struct QuomPodcastNature {
  std::optional<std::string> podcast_guid;
  friend bool operator==(const QuomPodcastNature&, const QuomPodcastNature&) = default;
};
struct QuomVideoNature {
  std::optional<std::string> youtube_id;
  friend bool operator==(const QuomVideoNature&, const QuomVideoNature&) = default;
};
struct QuomArticleNature {
  std::optional<std::string> author;
  friend bool operator==(const QuomArticleNature&, const QuomArticleNature&) = default;
};
struct QuomRecipeNature {
  std::optional<std::vector<std::string>> ingredients;
  friend bool operator==(const QuomRecipeNature&, const QuomRecipeNature&) = default;
};
struct QuomUnknownNature {
  friend bool operator==(const QuomUnknownNature&, const QuomUnknownNature&) = default;
};
struct CustomQuomNature {
  std::string quomnature;  // the tag value as read
  CustomData data;         // every other member
  friend bool operator==(const CustomQuomNature&, const CustomQuomNature&) = default;
};

struct QuomNature {
  using Variant = std::variant<QuomBookNature, QuomMovieNature, QuomMusicNature, QuomPodcastNature,
                               QuomVideoNature, QuomArticleNature, QuomRecipeNature,
                               QuomUnknownNature, CustomQuomNature>;
  static constexpr std::string_view kTagKey = "quomnature";

  Variant value;

  std::string_view tag() const;

  friend bool operator==(const QuomNature&, const QuomNature&) = default;
};

JsonResult<QuomNature> deserialize_nature_field(const JsonValue& value);
JsonResult<QuomNature> deserialize_nature_field(std::string_view json_text);

JsonValue quom_nature_json(const QuomNature& nature);
void serialize_nature_field(const QuomNature& nature, JsonValue::Object& out);
void serialize_nature_field(const QuomNature& nature, nlohmann::json& out);

}  // namespace quoms::events
