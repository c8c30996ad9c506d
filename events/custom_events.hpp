#pragma once
// Received events of the custom types, read from the JSON text of one event in the forms a sync
// response carries them, and the custom message-like content prepared for sending.
//
// An event whose type a form knows is read as that type: its typed state key, its content by the
// content's own reader (the redacted reader when "unsigned" holds a non-null
// "redacted_because"). Any failure fails the whole event; it is never read again as an event of
// an unrecognised type. A type the form does not know gives an unrecognised event that keeps its
// type text and drops its content. Types match byte for byte.
//
// Forms and the envelope members they read (others are ignored):
// - sync state event: type, content, event_id, sender, origin_server_ts, state_key, unsigned
//   (age, transaction_id, prev_content, replaces_state, m.relations, redacted_because)
// - stripped state event: type, content, state_key, sender
// - sync message-like event: type, content, event_id, sender, origin_server_ts, unsigned
//   (age, transaction_id, m.relations, redacted_because)
// - sync timeline event: the state form when "state_key" is present and not null, else the
//   message-like form
// - global account-data event: type, content

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "events/account_data_content.hpp"
#include "events/bookmark_event_content.hpp"
#include "events/collection_event_content.hpp"
#include "events/event_types.hpp"
#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_ids.hpp"
#include "events/quoms_id.hpp"
#include "events/shared_bookmark_content.hpp"
#include "events/shared_collection_content.hpp"

namespace quoms::events {

// The state key of a type that allows only "" (else the invalid-value error expecting
// "an empty string").
struct EmptyStateKey {
  friend bool operator==(const EmptyStateKey&, const EmptyStateKey&) = default;
};

struct BookmarkStateEventType {
  using Content = QuomsBookmarkEventContent;
  using PrevContent = QuomsBookmarkEventContent;
  using StrippedContent = QuomsBookmarkEventContent;
  using Redacted = RedactedQuomsBookmarkEventContent;
  using StateKey = OwnedQuomId;
};
struct CollectionStateEventType {
  using Content = QuomsCollectionEventContent;
  using PrevContent = QuomsCollectionEventContent;
  using StrippedContent = QuomsCollectionEventContent;
  using Redacted = RedactedQuomsCollectionEventContent;
  using StateKey = OwnedCollectionId;
};
struct CollectionSharedEventType {
  using Content = QuomsSharedCollectionRoomEventContent;
  using PrevContent = PossiblyRedactedQuomsSharedCollectionRoomEventContent;
  using StrippedContent = PossiblyRedactedQuomsSharedCollectionRoomEventContent;
  using Redacted = RedactedQuomsSharedCollectionRoomEventContent;
  using StateKey = EmptyStateKey;
};
struct BookmarkSharedEventType {
  using Content = QuomsSharedBookmarkEventContent;
  using Redacted = RedactedQuomsSharedBookmarkEventContent;
};

// "unsigned" of an intact event. "m.relations" is kept as it came.
struct MessageLikeUnsigned {
  std::optional<std::int64_t> age;
  std::optional<std::string> transaction_id;
  std::optional<nlohmann::json> relations;
  friend bool operator==(const MessageLikeUnsigned&, const MessageLikeUnsigned&) = default;
};

template <class Prev>
struct StateUnsigned {
  std::optional<std::int64_t> age;
  std::optional<std::string> transaction_id;
  std::optional<Prev> prev_content;
  std::optional<OwnedEventId> replaces_state;
  std::optional<nlohmann::json> relations;
  friend bool operator==(const StateUnsigned&, const StateUnsigned&) = default;
};

struct RedactedUnsigned {
  nlohmann::json redacted_because;
  friend bool operator==(const RedactedUnsigned&, const RedactedUnsigned&) = default;
};

template <class Ty>
struct OriginalSyncStateEvent {
  typename Ty::Content content;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  typename Ty::StateKey state_key;
  StateUnsigned<typename Ty::PrevContent> unsigned_data;
  friend bool operator==(const OriginalSyncStateEvent&, const OriginalSyncStateEvent&) = default;
};

template <class Ty>
struct RedactedSyncStateEvent {
  typename Ty::Redacted content;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  typename Ty::StateKey state_key;
  RedactedUnsigned unsigned_data;
  friend bool operator==(const RedactedSyncStateEvent&, const RedactedSyncStateEvent&) = default;
};

template <class Ty>
using SyncStateEvent = std::variant<OriginalSyncStateEvent<Ty>, RedactedSyncStateEvent<Ty>>;

struct UnrecognizedSyncStateEvent {
  std::string event_type;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  std::string state_key;
  friend bool operator==(const UnrecognizedSyncStateEvent&,
                         const UnrecognizedSyncStateEvent&) = default;
};

using AnySyncStateEvent =
    std::variant<SyncStateEvent<BookmarkStateEventType>, SyncStateEvent<CollectionStateEventType>,
                 SyncStateEvent<CollectionSharedEventType>, UnrecognizedSyncStateEvent>;

template <class Ty>
struct StrippedStateEvent {
  typename Ty::StrippedContent content;
  OwnedUserId sender;
  typename Ty::StateKey state_key;
  friend bool operator==(const StrippedStateEvent&, const StrippedStateEvent&) = default;
};

struct UnrecognizedStrippedStateEvent {
  std::string event_type;
  OwnedUserId sender;
  std::string state_key;
  friend bool operator==(const UnrecognizedStrippedStateEvent&,
                         const UnrecognizedStrippedStateEvent&) = default;
};

using AnyStrippedStateEvent =
    std::variant<StrippedStateEvent<BookmarkStateEventType>,
                 StrippedStateEvent<CollectionStateEventType>,
                 StrippedStateEvent<CollectionSharedEventType>, UnrecognizedStrippedStateEvent>;

template <class Ty>
struct OriginalSyncMessageLikeEvent {
  typename Ty::Content content;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  MessageLikeUnsigned unsigned_data;
  friend bool operator==(const OriginalSyncMessageLikeEvent&,
                         const OriginalSyncMessageLikeEvent&) = default;
};

template <class Ty>
struct RedactedSyncMessageLikeEvent {
  typename Ty::Redacted content;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  RedactedUnsigned unsigned_data;
  friend bool operator==(const RedactedSyncMessageLikeEvent&,
                         const RedactedSyncMessageLikeEvent&) = default;
};

template <class Ty>
using SyncMessageLikeEvent =
    std::variant<OriginalSyncMessageLikeEvent<Ty>, RedactedSyncMessageLikeEvent<Ty>>;

struct UnrecognizedSyncMessageLikeEvent {
  std::string event_type;
  OwnedEventId event_id;
  OwnedUserId sender;
  std::uint64_t origin_server_ts = 0;
  friend bool operator==(const UnrecognizedSyncMessageLikeEvent&,
                         const UnrecognizedSyncMessageLikeEvent&) = default;
};

using AnySyncMessageLikeEvent =
    std::variant<SyncMessageLikeEvent<BookmarkSharedEventType>, UnrecognizedSyncMessageLikeEvent>;

using AnySyncTimelineEvent = std::variant<AnySyncStateEvent, AnySyncMessageLikeEvent>;

struct QuomsAccountDataEvent {
  QuomsAccountDataEventContent content;
  friend bool operator==(const QuomsAccountDataEvent&, const QuomsAccountDataEvent&) = default;
};

struct UnrecognizedGlobalAccountDataEvent {
  std::string event_type;
  friend bool operator==(const UnrecognizedGlobalAccountDataEvent&,
                         const UnrecognizedGlobalAccountDataEvent&) = default;
};

using AnyGlobalAccountDataEvent =
    std::variant<QuomsAccountDataEvent, UnrecognizedGlobalAccountDataEvent>;

JsonResult<AnySyncStateEvent> read_sync_state_event(std::string_view json_text);
JsonResult<AnyStrippedStateEvent> read_stripped_state_event(std::string_view json_text);
JsonResult<AnySyncMessageLikeEvent> read_sync_message_like_event(std::string_view json_text);
JsonResult<AnySyncTimelineEvent> read_sync_timeline_event(std::string_view json_text);
JsonResult<AnyGlobalAccountDataEvent> read_global_account_data_event(std::string_view json_text);

// The message-like contents this system sends, by member: `QuomsSharedBookmark`.
using AnyMessageLikeEventContent = std::variant<QuomsSharedBookmarkEventContent>;

std::string_view event_type(const AnyMessageLikeEventContent& content);
// For the send queue: the type and the compact text in the writer's member order.
std::pair<std::string_view, std::string> content_for_send_queue(
    const AnyMessageLikeEventContent& content);
// For the direct send and encryption: the type and the value form (members by name).
std::pair<std::string_view, nlohmann::json> content_for_direct_send(
    const AnyMessageLikeEventContent& content);

}  // namespace quoms::events
