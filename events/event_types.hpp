#pragma once
// The names of the custom event types and room tags in the Matrix event model.
//
// Each vocabulary holds its custom names as named members and any other text as a custom member
// that keeps it; names match byte for byte (no case folding, trimming or prefix match).
// The standard Matrix names are not listed here: in these vocabularies they are custom members.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "events/string_enum.hpp"

namespace quoms::events {

inline constexpr std::string_view kBookmarkStateEventType = "quoms.bookmark.state";
inline constexpr std::string_view kCollectionStateEventType = "quoms.collection.state";
inline constexpr std::string_view kCollectionSharedEventType = "quoms.collection.shared";
inline constexpr std::string_view kBookmarkSharedEventType = "quoms.bookmark.shared";
inline constexpr std::string_view kAccountDataEventType = "quoms.account_data";

struct TimelineEventTypeVocabulary {
  enum class Known : std::uint8_t {
    QuomsBookmarkState,
    QuomsCollectionState,
    QuomsCollectionShared,
    QuomsBookmarkShared,
  };
  static constexpr std::array<std::string_view, 4> names{
      kBookmarkStateEventType, kCollectionStateEventType, kCollectionSharedEventType,
      kBookmarkSharedEventType};
};
using TimelineEventType = StringEnum<TimelineEventTypeVocabulary>;

struct StateEventTypeVocabulary {
  enum class Known : std::uint8_t {
    QuomsBookmarkState,
    QuomsCollectionState,
    QuomsCollectionShared
  };
  static constexpr std::array<std::string_view, 3> names{
      kBookmarkStateEventType, kCollectionStateEventType, kCollectionSharedEventType};
};
using StateEventType = StringEnum<StateEventTypeVocabulary>;

struct MessageLikeEventTypeVocabulary {
  enum class Known : std::uint8_t { QuomsBookmarkShared };
  static constexpr std::array<std::string_view, 1> names{kBookmarkSharedEventType};
};
using MessageLikeEventType = StringEnum<MessageLikeEventTypeVocabulary>;

struct GlobalAccountDataEventTypeVocabulary {
  enum class Known : std::uint8_t { QuomsAccountData };
  static constexpr std::array<std::string_view, 1> names{kAccountDataEventType};
};
using GlobalAccountDataEventType = StringEnum<GlobalAccountDataEventTypeVocabulary>;

// A key of the "tags" object of a room's "m.tag" account data.
class TagName {
 public:
  enum class Known : std::uint8_t {
    Favorite,               // "m.favourite"
    LowPriority,            // "m.lowpriority"
    ServerNotice,           // "m.server_notice"
    QuomsPersonalRoom,      // "quoms.personal_room": the user's personal room
    QuomsSharedCollection,  // "quoms.shared_collection": a room holding a shared collection
  };
  static constexpr std::array<std::string_view, 5> names{"m.favourite", "m.lowpriority",
                                                         "m.server_notice", "quoms.personal_room",
                                                         "quoms.shared_collection"};

  TagName(Known k) : v_(k) {}  // NOLINT: implicit from a known tag

  // A known name, else a user tag for a name beginning with "u.", else a custom tag.
  static TagName from_text(std::string_view text);

  std::optional<Known> known() const;
  bool is_user() const { return std::holds_alternative<UserTag>(v_); }
  bool is_custom() const { return std::holds_alternative<CustomTag>(v_); }
  // The name, the "u." of a user tag included.
  std::string_view as_str() const;

  friend bool operator==(const TagName&, const TagName&) = default;

 private:
  struct UserTag {
    std::string name;
    friend bool operator==(const UserTag&, const UserTag&) = default;
  };
  struct CustomTag {
    std::string name;
    friend bool operator==(const CustomTag&, const CustomTag&) = default;
  };
  std::variant<Known, UserTag, CustomTag> v_;
};

}  // namespace quoms::events
