#pragma once
// Shared steps of the origin, nature and note unions: the tag found in the object read as a
// plain map, and the members a catch-all case keeps.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

// Members kept by a catch-all case, by name in byte order.
using CustomData = std::map<std::string, nlohmann::json>;

// The tag's text in a `normalized` value: anything but an object whose member `key` is a string
// fails with the missing-field error naming `key`.
JsonResult<std::string> union_tag(const JsonValue& value, std::string_view key);

// Every member of a `normalized` object except those named in `skip`.
CustomData custom_data(const JsonValue& value, std::initializer_list<std::string_view> skip);

// Appends the entries of `data` in name order, leaving out names in `skip` (which the case
// writes itself), so that an entry can never repeat a member.
void append_custom_data(const CustomData& data, std::initializer_list<std::string_view> skip,
                        JsonValue::Object& out);

// A required "body" string of a catch-all case.
JsonResult<std::string> custom_body(const JsonValue& value);

}  // namespace quoms::events
