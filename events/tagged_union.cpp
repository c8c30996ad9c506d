#include "events/tagged_union.hpp"

#include <algorithm>

#include "events/json_nlohmann.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

namespace {
bool skipped(std::string_view name, std::initializer_list<std::string_view> skip) {
  return std::find(skip.begin(), skip.end(), name) != skip.end();
}
}  // namespace

JsonResult<std::string> union_tag(const JsonValue& value, std::string_view key) {
  const JsonValue* tag = value.find(key);
  if (tag == nullptr || !tag->is_string()) return fail(JsonError::missing_field(key));
  return *tag->as_string();
}

CustomData custom_data(const JsonValue& value, std::initializer_list<std::string_view> skip) {
  CustomData data;
  if (const auto* obj = value.as_object()) {
    for (const auto& m : *obj) {
      if (!skipped(m.name, skip)) data.insert_or_assign(m.name, to_nlohmann(m.value));
    }
  }
  return data;
}

void append_custom_data(const CustomData& data, std::initializer_list<std::string_view> skip,
                        JsonValue::Object& out) {
  for (const auto& [name, v] : data) {
    if (skipped(name, skip)) continue;
    out.emplace_back();
    out.back().name = name;
    out.back().value = from_nlohmann(v);
  }
}

JsonResult<std::string> custom_body(const JsonValue& value) {
  const JsonValue* body = value.find("body");
  if (body == nullptr) return fail(JsonError::missing_field("body"));
  return read_string(*body);
}

}  // namespace quoms::events
