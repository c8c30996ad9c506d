#include "events/id_json.hpp"

namespace quoms::events {

namespace {

template <class Id, class E>
JsonResult<Id> from_parse(std::expected<Id, E>&& r) {
  if (!r) return fail(JsonError::custom(r.error().to_string()));
  return std::move(*r);
}

template <class Parse>
auto read_with(const JsonValue& v, Parse&& parse)
    -> decltype(from_parse(parse(std::string_view{}))) {
  const auto* s = v.as_string();
  if (s == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "a string"));
  return from_parse(parse(std::string_view(*s)));
}

}  // namespace

JsonResult<OwnedQuomId> read_quom_id(const JsonValue& v) {
  return read_with(v, [](std::string_view t) { return QuomId::parse(t); });
}
JsonResult<OwnedCollectionId> read_collection_id(const JsonValue& v) {
  return read_with(v, [](std::string_view t) { return CollectionId::parse(t); });
}
JsonResult<OwnedUserId> read_user_id(const JsonValue& v) {
  return read_with(v, [](std::string_view t) { return OwnedUserId::parse(t); });
}
JsonResult<OwnedRoomId> read_room_id(const JsonValue& v) {
  return read_with(v, [](std::string_view t) { return OwnedRoomId::parse(t); });
}
JsonResult<OwnedEventId> read_event_id(const JsonValue& v) {
  return read_with(v, [](std::string_view t) { return OwnedEventId::parse(t); });
}

JsonResult<OwnedQuomId> quom_id_from_key(std::string_view key) {
  return from_parse(QuomId::parse(key));
}
JsonResult<OwnedUserId> user_id_from_key(std::string_view key) {
  return from_parse(OwnedUserId::parse(key));
}

}  // namespace quoms::events
