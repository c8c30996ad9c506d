#pragma once
// JSON reading of the ids: the value must be a string (else the invalid-type error expecting
// "a string"); a text that breaks the id's rules fails with a data error whose message is the
// identifier error's display text. Ids are written as their text, unchanged.

#include <string_view>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_ids.hpp"
#include "events/quoms_id.hpp"

namespace quoms::events {

JsonResult<OwnedQuomId> read_quom_id(const JsonValue& v);
JsonResult<OwnedCollectionId> read_collection_id(const JsonValue& v);
JsonResult<OwnedUserId> read_user_id(const JsonValue& v);
JsonResult<OwnedRoomId> read_room_id(const JsonValue& v);
JsonResult<OwnedEventId> read_event_id(const JsonValue& v);

// The same for a text already in hand (a member name used as a map key).
JsonResult<OwnedQuomId> quom_id_from_key(std::string_view key);
JsonResult<OwnedUserId> user_id_from_key(std::string_view key);

}  // namespace quoms::events
