#include "events/json_read.hpp"

#include <fmt/format.h>

namespace quoms::events {

JsonResult<std::string> read_string(const JsonValue& v, std::string_view expected) {
  if (const auto* s = v.as_string()) return *s;
  return fail(JsonError::invalid_type(unexpected_text(v), expected));
}

JsonResult<std::uint64_t> read_uint53(const JsonValue& v) {
  if (const auto* n = v.as_unsigned()) {
    if (*n > kMaxSafeInteger) {
      return fail(
          JsonError::invalid_value(unexpected_text(v), "an integer between 0 and 2^53 - 1"));
    }
    return *n;
  }
  if (v.as_signed() != nullptr) return fail(JsonError::invalid_value(unexpected_text(v), "u64"));
  return fail(JsonError::invalid_type(unexpected_text(v), "u64"));
}

JsonResult<std::int64_t> read_int53(const JsonValue& v) {
  constexpr auto kMax = static_cast<std::int64_t>(kMaxSafeInteger);
  static constexpr std::string_view kExpected = "an integer between -2^53 + 1 and 2^53 - 1";
  if (const auto* n = v.as_unsigned()) {
    if (*n > kMaxSafeInteger) return fail(JsonError::invalid_value(unexpected_text(v), kExpected));
    return static_cast<std::int64_t>(*n);
  }
  if (const auto* n = v.as_signed()) {
    if (*n < -kMax) return fail(JsonError::invalid_value(unexpected_text(v), kExpected));
    return *n;
  }
  return fail(JsonError::invalid_type(unexpected_text(v), "i64"));
}

JsonResult<std::vector<std::string>> read_string_list(const JsonValue& v) {
  return read_list(v, [](const JsonValue& e) { return read_string(e); });
}

std::string record_expecting(const RecordLayout& layout) {
  return fmt::format("struct {} with {} element{}", layout.name, layout.fields.size(),
                     layout.fields.size() == 1 ? "" : "s");
}

std::string record_struct_text(const RecordLayout& layout) {
  return fmt::format("struct {}", layout.name);
}

namespace detail {

std::optional<std::size_t> field_index(const RecordLayout& layout, std::string_view member) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const auto& f = layout.fields[i];
    if (f.name == member || (!f.alias.empty() && f.alias == member)) return i;
  }
  return std::nullopt;
}

JsonResult<void> check_required(const RecordLayout& layout,
                                const std::bitset<kMaxRecordFields>& seen) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    if (layout.fields[i].presence == Presence::Required && !seen.test(i)) {
      return fail(JsonError::missing_field(layout.fields[i].name));
    }
  }
  return {};
}

}  // namespace detail

namespace {

JsonResult<std::size_t> match_variant(const JsonValue& tag,
                                      std::span<const std::string_view> names) {
  const auto* s = tag.as_string();
  if (s == nullptr)
    return fail(JsonError::invalid_type(unexpected_text(tag), "variant identifier"));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *s) return i;
  }
  return fail(JsonError::unknown_variant(*s, names));
}

}  // namespace

JsonResult<std::size_t> read_variant_tag(const JsonValue::Object& members, std::string_view tag_key,
                                         std::span<const std::string_view> names) {
  std::optional<std::size_t> found;
  for (const auto& m : members) {
    if (m.name != tag_key) continue;
    if (found) return fail(JsonError::duplicate_field(tag_key));
    auto r = match_variant(m.value, names);
    if (!r) return r;
    found = *r;
  }
  if (!found) return fail(JsonError::missing_field(tag_key));
  return *found;
}

JsonResult<std::size_t> read_variant_tag(std::span<const JsonValue> elements,
                                         std::string_view tag_key,
                                         std::span<const std::string_view> names) {
  if (elements.empty()) return fail(JsonError::missing_field(tag_key));
  return match_variant(elements.front(), names);
}

JsonValue string_list_json(const std::vector<std::string>& list) {
  JsonValue::Array out;
  out.reserve(list.size());
  for (const auto& s : list) out.emplace_back(s);
  return out;
}

}  // namespace quoms::events
