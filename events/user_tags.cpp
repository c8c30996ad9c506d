#include "events/user_tags.hpp"

#include "events/id_json.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

JsonResult<UserTags> read_user_tags(const JsonValue& v) {
  const auto* obj = v.as_object();
  if (obj == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "a map"));
  UserTags tags;
  for (const auto& m : *obj) {
    auto user = user_id_from_key(m.name);
    if (!user) return fail(std::move(user.error()));
    auto list = read_string_list(m.value);
    if (!list) return fail(std::move(list.error()));
    tags.insert_or_assign(std::move(*user), std::move(*list));
  }
  return tags;
}

JsonValue user_tags_json(const UserTags& tags) {
  JsonValue::Object out;
  out.reserve(tags.size());
  for (const auto& [user, list] : tags) {
    out.emplace_back();
    out.back().name = user.str();
    out.back().value = string_list_json(list);
  }
  return out;
}

}  // namespace quoms::events
