#pragma once
// The string enumerations of the contents: read status, collection deletion reason, item-state
// variant names and nature kinds. Each keeps any unknown text as its custom value.

#include <array>
#include <cstdint>
#include <string_view>

#include "events/string_enum.hpp"

namespace quoms::events {

struct ReadStatusVocabulary {
  enum class Known : std::uint8_t { Unread, ReadNoFeedback, Read, Archived };
  static constexpr std::array<std::string_view, 4> names{"unread", "read_no_feedback", "read",
                                                         "archived"};
};
using ReadStatus = StringEnum<ReadStatusVocabulary>;

struct DeletionReasonVocabulary {
  enum class Known : std::uint8_t { PersonalDeleted, Kicked, Left, Unknown };
  static constexpr std::array<std::string_view, 4> names{"personal_deleted", "kicked", "left",
                                                         "unknown"};
};
using DeletionReason = StringEnum<DeletionReasonVocabulary>;

// The item-state variants by their lower-case names ("personal" for the "Personal" variant).
struct BookmarkStateVariantVocabulary {
  enum class Known : std::uint8_t { Personal, Foreign, Deleted, Tombstoned, Orphaned };
  static constexpr std::array<std::string_view, 5> names{"personal", "foreign", "deleted",
                                                         "tombstoned", "orphaned"};
};
using BookmarkStateVariant = StringEnum<BookmarkStateVariantVocabulary>;

// The nature tag values used as plain values.
struct QuomNatureKindVocabulary {
  enum class Known : std::uint8_t { Book, Movie, Music, Podcast, Video, Article, Recipe, Unknown };
  static constexpr std::array<std::string_view, 8> names{
      "quoms.book",  "quoms.movie",   "quoms.music",  "quoms.podcast",
      "quoms.video", "quoms.article", "quoms.recipe", "quoms.unknown"};
};
using QuomNatureKind = StringEnum<QuomNatureKindVocabulary>;

}  // namespace quoms::events
