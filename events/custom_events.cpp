#include "events/custom_events.hpp"

#include <array>
#include <type_traits>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {

using P = Presence;

// Envelope slots, by position in the layouts below.
enum Slot : std::size_t { kType, kContent, kEventId, kSender, kTs, kStateKey, kUnsigned, kSlots };

struct Envelope {
  std::array<const JsonValue*, kSlots> at{};
  std::string type;
};

constexpr std::array<FieldLayout, kSlots> kStateFields{{
    {"type", P::Required},
    {"content", P::Required},
    {"event_id", P::Required},
    {"sender", P::Required},
    {"origin_server_ts", P::Required},
    {"state_key", P::Required},
    {"unsigned", P::Optional},
}};

// Which envelope members a form reads (the others of kStateFields it ignores).
struct Form {
  std::string_view name;
  std::array<bool, kSlots> reads;
};
constexpr Form kStateForm{"SyncStateEvent", {true, true, true, true, true, true, true}};
constexpr Form kStrippedForm{"StrippedStateEvent", {true, true, false, true, false, true, false}};
constexpr Form kMessageForm{"SyncMessageLikeEvent", {true, true, true, true, true, false, true}};
constexpr Form kAccountDataForm{"GlobalAccountDataEvent",
                                {true, true, false, false, false, false, false}};

JsonResult<Envelope> read_envelope(const JsonValue& v, const Form& form) {
  const auto* obj = v.as_object();
  if (obj == nullptr) {
    return fail(JsonError::invalid_type(unexpected_text(v),
                                        std::string("struct ") + std::string(form.name)));
  }
  std::array<FieldLayout, kSlots> fields{};
  std::array<std::size_t, kSlots> slot_of{};
  std::size_t n = 0;
  for (std::size_t s = 0; s < kSlots; ++s) {
    if (!form.reads[s]) continue;
    slot_of[n] = s;
    fields[n++] = kStateFields[s];
  }
  RecordLayout layout{form.name, std::span<const FieldLayout>(fields.data(), n)};
  Envelope env;
  auto r =
      read_record_members(*obj, layout, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
        env.at[slot_of[i]] = &x;
        return {};
      });
  if (!r) return fail(std::move(r.error()));
  auto type = read_string(*env.at[kType]);
  if (!type) return fail(std::move(type.error()));
  env.type = std::move(*type);
  return env;
}

bool is_redacted(const Envelope& env) {
  const JsonValue* u = env.at[kUnsigned];
  if (u == nullptr) return false;
  const JsonValue* because = u->find("redacted_because");
  return because != nullptr && !because->is_null();
}

JsonResult<OwnedQuomId> read_key(const JsonValue& v, std::type_identity<OwnedQuomId>) {
  return read_quom_id(v);
}
JsonResult<OwnedCollectionId> read_key(const JsonValue& v, std::type_identity<OwnedCollectionId>) {
  return read_collection_id(v);
}
JsonResult<EmptyStateKey> read_key(const JsonValue& v, std::type_identity<EmptyStateKey>) {
  auto s = read_string(v);
  if (!s) return fail(std::move(s.error()));
  if (!s->empty()) return fail(JsonError::invalid_value(unexpected_text(v), "an empty string"));
  return EmptyStateKey{};
}

JsonResult<std::string> read_str(const JsonValue& v) {
  return read_string(v);
}
JsonResult<nlohmann::json> read_any(const JsonValue& v) {
  return to_nlohmann(v);
}

// The common fields of the intact and redacted sync forms.
template <class E>
JsonResult<void> read_common(const Envelope& env, E& e) {
  if (auto r = assign(e.event_id, read_event_id(*env.at[kEventId])); !r) return r;
  if (auto r = assign(e.sender, read_user_id(*env.at[kSender])); !r) return r;
  return assign(e.origin_server_ts, read_timestamp(*env.at[kTs]));
}

JsonResult<RedactedUnsigned> read_redacted_unsigned(const Envelope& env) {
  return RedactedUnsigned{to_nlohmann(*env.at[kUnsigned]->find("redacted_because"))};
}

template <class Prev>
JsonResult<StateUnsigned<Prev>> read_state_unsigned(const JsonValue* v) {
  StateUnsigned<Prev> u;
  if (v == nullptr || v->is_null()) return u;
  static constexpr std::array<FieldLayout, 5> kFields{{
      {"age", P::Optional},
      {"transaction_id", P::Optional},
      {"prev_content", P::Optional},
      {"replaces_state", P::Optional},
      {"m.relations", P::Optional},
  }};
  static constexpr RecordLayout kLayout{"StateUnsigned", kFields};
  auto r = read_record(*v, kLayout, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(u.age, read_optional(x, read_int53));
      case 1:
        return assign(u.transaction_id, read_optional(x, read_str));
      case 2:
        return assign(u.prev_content, read_optional(x, Prev::from_json));
      case 3:
        return assign(u.replaces_state, read_optional(x, read_event_id));
      default:
        return assign(u.relations, read_optional(x, read_any));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return u;
}

JsonResult<MessageLikeUnsigned> read_message_unsigned(const JsonValue* v) {
  MessageLikeUnsigned u;
  if (v == nullptr || v->is_null()) return u;
  static constexpr std::array<FieldLayout, 3> kFields{{
      {"age", P::Optional},
      {"transaction_id", P::Optional},
      {"m.relations", P::Optional},
  }};
  static constexpr RecordLayout kLayout{"MessageLikeUnsigned", kFields};
  auto r = read_record(*v, kLayout, [&](std::size_t i, const JsonValue& x) -> JsonResult<void> {
    switch (i) {
      case 0:
        return assign(u.age, read_optional(x, read_int53));
      case 1:
        return assign(u.transaction_id, read_optional(x, read_str));
      default:
        return assign(u.relations, read_optional(x, read_any));
    }
  });
  if (!r) return fail(std::move(r.error()));
  return u;
}

template <class Ty>
JsonResult<AnySyncStateEvent> read_state_as(const Envelope& env) {
  using Key = typename Ty::StateKey;
  if (is_redacted(env)) {
    RedactedSyncStateEvent<Ty> e;
    if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
    if (auto r = assign(e.state_key, read_key(*env.at[kStateKey], std::type_identity<Key>{})); !r) {
      return fail(std::move(r.error()));
    }
    if (auto r = assign(e.content, Ty::Redacted::from_json(*env.at[kContent])); !r) {
      return fail(std::move(r.error()));
    }
    if (auto r = assign(e.unsigned_data, read_redacted_unsigned(env)); !r) {
      return fail(std::move(r.error()));
    }
    return AnySyncStateEvent(SyncStateEvent<Ty>(std::move(e)));
  }
  OriginalSyncStateEvent<Ty> e;
  if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
  if (auto r = assign(e.state_key, read_key(*env.at[kStateKey], std::type_identity<Key>{})); !r) {
    return fail(std::move(r.error()));
  }
  if (auto r = assign(e.content, Ty::Content::from_json(*env.at[kContent])); !r) {
    return fail(std::move(r.error()));
  }
  if (auto r =
          assign(e.unsigned_data, read_state_unsigned<typename Ty::PrevContent>(env.at[kUnsigned]));
      !r) {
    return fail(std::move(r.error()));
  }
  return AnySyncStateEvent(SyncStateEvent<Ty>(std::move(e)));
}

JsonResult<AnySyncStateEvent> read_state(const Envelope& env) {
  auto type = StateEventType::from_text(env.type);
  if (auto known = type.known()) {
    switch (*known) {
      case StateEventType::Known::QuomsBookmarkState:
        return read_state_as<BookmarkStateEventType>(env);
      case StateEventType::Known::QuomsCollectionState:
        return read_state_as<CollectionStateEventType>(env);
      case StateEventType::Known::QuomsCollectionShared:
        return read_state_as<CollectionSharedEventType>(env);
    }
  }
  UnrecognizedSyncStateEvent e;
  e.event_type = env.type;
  if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
  if (auto r = assign(e.state_key, read_string(*env.at[kStateKey])); !r) {
    return fail(std::move(r.error()));
  }
  return AnySyncStateEvent(std::move(e));
}

JsonResult<AnySyncMessageLikeEvent> read_message_like(const Envelope& env) {
  using Ty = BookmarkSharedEventType;
  auto type = MessageLikeEventType::from_text(env.type);
  if (type.known()) {
    if (is_redacted(env)) {
      RedactedSyncMessageLikeEvent<Ty> e;
      if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
      if (auto r = assign(e.content, Ty::Redacted::from_json(*env.at[kContent])); !r) {
        return fail(std::move(r.error()));
      }
      if (auto r = assign(e.unsigned_data, read_redacted_unsigned(env)); !r) {
        return fail(std::move(r.error()));
      }
      return AnySyncMessageLikeEvent(SyncMessageLikeEvent<Ty>(std::move(e)));
    }
    OriginalSyncMessageLikeEvent<Ty> e;
    if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
    if (auto r = assign(e.content, Ty::Content::from_json(*env.at[kContent])); !r) {
      return fail(std::move(r.error()));
    }
    if (auto r = assign(e.unsigned_data, read_message_unsigned(env.at[kUnsigned])); !r) {
      return fail(std::move(r.error()));
    }
    return AnySyncMessageLikeEvent(SyncMessageLikeEvent<Ty>(std::move(e)));
  }
  UnrecognizedSyncMessageLikeEvent e;
  e.event_type = env.type;
  if (auto r = read_common(env, e); !r) return fail(std::move(r.error()));
  return AnySyncMessageLikeEvent(std::move(e));
}

template <class Ty>
JsonResult<AnyStrippedStateEvent> read_stripped_as(const Envelope& env) {
  StrippedStateEvent<Ty> e;
  if (auto r = assign(e.sender, read_user_id(*env.at[kSender])); !r)
    return fail(std::move(r.error()));
  if (auto r = assign(e.state_key,
                      read_key(*env.at[kStateKey], std::type_identity<typename Ty::StateKey>{}));
      !r) {
    return fail(std::move(r.error()));
  }
  if (auto r = assign(e.content, Ty::StrippedContent::from_json(*env.at[kContent])); !r) {
    return fail(std::move(r.error()));
  }
  return AnyStrippedStateEvent(std::move(e));
}

template <class T, class F>
JsonResult<T> read_text(std::string_view json_text, const Form& form, F&& read) {
  auto v = parse_json(json_text);
  if (!v) return fail(std::move(v.error()));
  auto env = read_envelope(*v, form);
  if (!env) return fail(std::move(env.error()));
  return read(*env);
}

}  // namespace

JsonResult<AnySyncStateEvent> read_sync_state_event(std::string_view json_text) {
  return read_text<AnySyncStateEvent>(json_text, kStateForm, read_state);
}

JsonResult<AnyStrippedStateEvent> read_stripped_state_event(std::string_view json_text) {
  return read_text<AnyStrippedStateEvent>(
      json_text, kStrippedForm, [](const Envelope& env) -> JsonResult<AnyStrippedStateEvent> {
        auto type = StateEventType::from_text(env.type);
        if (auto known = type.known()) {
          switch (*known) {
            case StateEventType::Known::QuomsBookmarkState:
              return read_stripped_as<BookmarkStateEventType>(env);
            case StateEventType::Known::QuomsCollectionState:
              return read_stripped_as<CollectionStateEventType>(env);
            case StateEventType::Known::QuomsCollectionShared:
              return read_stripped_as<CollectionSharedEventType>(env);
          }
        }
        UnrecognizedStrippedStateEvent e;
        e.event_type = env.type;
        if (auto r = assign(e.sender, read_user_id(*env.at[kSender])); !r) {
          return fail(std::move(r.error()));
        }
        if (auto r = assign(e.state_key, read_string(*env.at[kStateKey])); !r) {
          return fail(std::move(r.error()));
        }
        return AnyStrippedStateEvent(std::move(e));
      });
}

JsonResult<AnySyncMessageLikeEvent> read_sync_message_like_event(std::string_view json_text) {
  return read_text<AnySyncMessageLikeEvent>(json_text, kMessageForm, read_message_like);
}

JsonResult<AnySyncTimelineEvent> read_sync_timeline_event(std::string_view json_text) {
  auto v = parse_json(json_text);
  if (!v) return fail(std::move(v.error()));
  const JsonValue* key = v->find("state_key");
  if (key != nullptr && !key->is_null()) {
    auto env = read_envelope(*v, kStateForm);
    if (!env) return fail(std::move(env.error()));
    auto e = read_state(*env);
    if (!e) return fail(std::move(e.error()));
    return AnySyncTimelineEvent(std::move(*e));
  }
  auto env = read_envelope(*v, kMessageForm);
  if (!env) return fail(std::move(env.error()));
  auto e = read_message_like(*env);
  if (!e) return fail(std::move(e.error()));
  return AnySyncTimelineEvent(std::move(*e));
}

JsonResult<AnyGlobalAccountDataEvent> read_global_account_data_event(std::string_view json_text) {
  return read_text<AnyGlobalAccountDataEvent>(
      json_text, kAccountDataForm,
      [](const Envelope& env) -> JsonResult<AnyGlobalAccountDataEvent> {
        if (GlobalAccountDataEventType::from_text(env.type).known()) {
          auto c = QuomsAccountDataEventContent::from_json(*env.at[kContent]);
          if (!c) return fail(std::move(c.error()));
          return AnyGlobalAccountDataEvent(QuomsAccountDataEvent{std::move(*c)});
        }
        return AnyGlobalAccountDataEvent(UnrecognizedGlobalAccountDataEvent{env.type});
      });
}

std::string_view event_type(const AnyMessageLikeEventContent& content) {
  return std::visit([](const auto& c) { return std::decay_t<decltype(c)>::kEventType; }, content);
}

std::pair<std::string_view, std::string> content_for_send_queue(
    const AnyMessageLikeEventContent& content) {
  return {event_type(content), std::visit([](const auto& c) { return c.to_json_text(); }, content)};
}

std::pair<std::string_view, nlohmann::json> content_for_direct_send(
    const AnyMessageLikeEventContent& content) {
  return {event_type(content),
          std::visit([](const auto& c) { return c.to_json_value(); }, content)};
}

}  // namespace quoms::events
