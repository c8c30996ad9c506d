#pragma once
// Tags per user: a JSON object whose member names are Matrix user ids and whose values are
// arrays of tag texts. Held by user id in byte order; each list keeps its order and duplicates;
// a user id read twice keeps the later list. Not an object (null included) fails expecting
// "a map"; a list that is not an array (null included) fails expecting "a sequence".

#include <map>
#include <string>
#include <vector>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_ids.hpp"

namespace quoms::events {

using UserTags = std::map<OwnedUserId, std::vector<std::string>>;

JsonResult<UserTags> read_user_tags(const JsonValue& v);
JsonValue user_tags_json(const UserTags& tags);

}  // namespace quoms::events
