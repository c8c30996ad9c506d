#include "events/json_nlohmann.hpp"

#include "events/json_parse.hpp"

namespace quoms::events {

nlohmann::json to_nlohmann(const JsonValue& value) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      return nullptr;
    case JsonValue::Kind::Bool:
      return *value.as_bool();
    case JsonValue::Kind::Unsigned:
      return *value.as_unsigned();
    case JsonValue::Kind::Signed:
      return *value.as_signed();
    case JsonValue::Kind::Float:
      return *value.as_float();
    case JsonValue::Kind::String:
      return *value.as_string();
    case JsonValue::Kind::Array: {
      auto out = nlohmann::json::array();
      for (const auto& v : *value.as_array()) out.push_back(to_nlohmann(v));
      return out;
    }
    case JsonValue::Kind::Object: {
      auto out = nlohmann::json::object();
      for (const auto& m : *value.as_object()) out[m.name] = to_nlohmann(m.value);
      return out;
    }
  }
  return nullptr;
}

JsonValue from_nlohmann(const nlohmann::json& value) {
  using t = nlohmann::json::value_t;
  switch (value.type()) {
    case t::null:
    case t::discarded:
      return nullptr;
    case t::boolean:
      return value.get<bool>();
    case t::number_unsigned:
      return value.get<std::uint64_t>();
    case t::number_integer:
      return value.get<std::int64_t>();
    case t::number_float:
      return value.get<double>();
    case t::string:
      return value.get_ref<const std::string&>();
    case t::array: {
      JsonValue::Array out;
      out.reserve(value.size());
      for (const auto& v : value) out.push_back(from_nlohmann(v));
      return out;
    }
    case t::object: {
      JsonValue::Object out;
      out.reserve(value.size());
      for (const auto& [k, v] : value.items()) {
        out.emplace_back();
        out.back().name = k;
        out.back().value = from_nlohmann(v);
      }
      return out;
    }
    case t::binary:  // never made from JSON text
      return nullptr;
  }
  return nullptr;
}

namespace {

bool deeper_than(const nlohmann::json& value, std::size_t limit) {
  if (!value.is_structured()) return false;
  if (limit == 0) return true;
  for (const auto& child : value) {
    if (deeper_than(child, limit - 1)) return true;
  }
  return false;
}

}  // namespace

JsonResult<JsonValue> from_nlohmann_bounded(const nlohmann::json& value) {
  if (deeper_than(value, kJsonMaxDepth)) return fail(JsonError::syntax("recursion limit exceeded"));
  return from_nlohmann(value);
}

}  // namespace quoms::events
