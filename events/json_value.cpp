#include "events/json_value.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "events/json_text.hpp"

namespace quoms::events {

JsonValue::JsonValue(std::int64_t n) {
  if (n >= 0) {
    v_ = static_cast<std::uint64_t>(n);
  } else {
    v_ = n;
  }
}

const JsonValue* JsonValue::find(std::string_view name) const {
  const Object* obj = as_object();
  if (obj == nullptr) return nullptr;
  for (auto it = obj->rbegin(); it != obj->rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  return a.v_ == b.v_;
}

std::string unexpected_text(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return fmt::format("boolean `{}`", *value.as_bool());
    case JsonValue::Kind::Unsigned:
      return fmt::format("integer `{}`", *value.as_unsigned());
    case JsonValue::Kind::Signed:
      return fmt::format("integer `{}`", *value.as_signed());
    case JsonValue::Kind::Float:
      return fmt::format("floating point `{}`", float_text(*value.as_float()));
    case JsonValue::Kind::String:
      return "string " + json_string_text(*value.as_string());
    case JsonValue::Kind::Array:
      return "sequence";
    case JsonValue::Kind::Object:
      return "map";
  }
  return "null";
}

JsonValue normalized(const JsonValue& value) {
  if (const auto* arr = value.as_array()) {
    JsonValue::Array out;
    out.reserve(arr->size());
    for (const auto& v : *arr) out.push_back(normalized(v));
    return out;
  }
  if (const auto* obj = value.as_object()) {
    std::map<std::string_view, const JsonValue*> last;
    for (const auto& m : *obj) last[m.name] = &m.value;
    JsonValue::Object out;
    out.reserve(last.size());
    for (const auto& [name, v] : last) out.push_back({std::string(name), normalized(*v)});
    return out;
  }
  return value;
}

}  // namespace quoms::events
