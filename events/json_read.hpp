#pragma once
// The shared rules by which the custom contents are read from a JsonValue.
//
// Records: members in any order; a known member given twice fails with the duplicate-field
// error; unknown members are skipped; required fields are checked in declaration order after the
// last member. A record is also accepted as an array of its fields in declaration order.
// Scalars: strings, u53 integers (timestamps), lists of strings, optional values (null = absent).

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

// Largest value of a timestamp (and of every other u53 integer of the Matrix wire format).
inline constexpr std::uint64_t kMaxSafeInteger = (std::uint64_t{1} << 53) - 1;

JsonResult<std::string> read_string(const JsonValue& v, std::string_view expected = "a string");
// An integer from 0 to 2^53 - 1.
JsonResult<std::uint64_t> read_uint53(const JsonValue& v);
// An integer from -(2^53 - 1) to 2^53 - 1.
JsonResult<std::int64_t> read_int53(const JsonValue& v);
JsonResult<std::vector<std::string>> read_string_list(const JsonValue& v);
inline JsonResult<std::uint64_t> read_timestamp(const JsonValue& v) {
  return read_uint53(v);
}

// null reads as absent; anything else through `read`.
template <class F>
auto read_optional(const JsonValue& v, F&& read)
    -> JsonResult<std::optional<typename std::invoke_result_t<F, const JsonValue&>::value_type>> {
  using T = typename std::invoke_result_t<F, const JsonValue&>::value_type;
  if (v.is_null()) return std::optional<T>{};
  auto r = read(v);
  if (!r) return fail(std::move(r.error()));
  return std::optional<T>{std::move(*r)};
}

// An array, each element through `read`; not an array fails expecting "a sequence".
template <class F>
auto read_list(const JsonValue& v, F&& read)
    -> JsonResult<std::vector<typename std::invoke_result_t<F, const JsonValue&>::value_type>> {
  using T = typename std::invoke_result_t<F, const JsonValue&>::value_type;
  const auto* arr = v.as_array();
  if (arr == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "a sequence"));
  std::vector<T> out;
  out.reserve(arr->size());
  for (const auto& e : *arr) {
    auto r = read(e);
    if (!r) return fail(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  return out;
}

// Moves a read value into its field, or passes the failure on.
template <class T, class U>
JsonResult<void> assign(T& slot, JsonResult<U>&& r) {
  if (!r) return fail(std::move(r.error()));
  slot = std::move(*r);
  return {};
}

// How a field of a record behaves when it is not there.
enum class Presence : std::uint8_t {
  Required,   // missing member: error; missing array element: error
  Optional,   // missing member: absent; missing array element: error (null stands for absent)
  Defaulted,  // missing member or trailing array element: the empty default
};

struct FieldLayout {
  std::string_view name;
  Presence presence = Presence::Required;
  std::string_view alias = {};  // a second member name read as the same field
};

struct RecordLayout {
  std::string_view name;  // as in "struct <name>"
  std::span<const FieldLayout> fields;
};

inline constexpr std::size_t kMaxRecordFields = 16;

// "struct <name> with <n> elements" ("element" for one).
std::string record_expecting(const RecordLayout& layout);
// "struct <name>".
std::string record_struct_text(const RecordLayout& layout);

namespace detail {
std::optional<std::size_t> field_index(const RecordLayout& layout, std::string_view member);
JsonResult<void> check_required(const RecordLayout& layout,
                                const std::bitset<kMaxRecordFields>& seen);
}  // namespace detail

// Reads the members of an object: `on_field(index, value)` for each member naming a field.
template <class F>
JsonResult<void> read_record_members(const JsonValue::Object& members, const RecordLayout& layout,
                                     F&& on_field) {
  std::bitset<kMaxRecordFields> seen;
  for (const auto& m : members) {
    auto index = detail::field_index(layout, m.name);
    if (!index) continue;
    if (seen.test(*index)) return fail(JsonError::duplicate_field(layout.fields[*index].name));
    seen.set(*index);
    if (auto r = on_field(*index, m.value); !r) return r;
  }
  return detail::check_required(layout, seen);
}

// Reads the array form: element i is field i. Missing trailing `Defaulted` fields are left to
// their default; any other missing element fails, as do extra elements.
template <class F>
JsonResult<void> read_record_elements(std::span<const JsonValue> elements,
                                      const RecordLayout& layout, F&& on_field) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    if (i < elements.size()) {
      if (auto r = on_field(i, elements[i]); !r) return r;
    } else if (layout.fields[i].presence != Presence::Defaulted) {
      return fail(JsonError::invalid_length(i, record_expecting(layout)));
    }
  }
  if (elements.size() > layout.fields.size()) {
    return fail(JsonError::invalid_length(elements.size(), "fewer elements in array"));
  }
  return {};
}

// An object or an array; anything else fails expecting "struct <name>".
template <class F>
JsonResult<void> read_record(const JsonValue& v, const RecordLayout& layout, F&& on_field) {
  if (const auto* obj = v.as_object()) return read_record_members(*obj, layout, on_field);
  if (const auto* arr = v.as_array()) return read_record_elements(*arr, layout, on_field);
  return fail(JsonError::invalid_type(unexpected_text(v), record_struct_text(layout)));
}

// A record given as an object's members or as the elements of its array form.
class RecordSource {
 public:
  static RecordSource members(const JsonValue::Object& m) { return RecordSource(&m, {}); }
  static RecordSource elements(std::span<const JsonValue> e) { return RecordSource(nullptr, e); }

  template <class F>
  JsonResult<void> read(const RecordLayout& layout, F&& on_field) const {
    if (members_ != nullptr) return read_record_members(*members_, layout, on_field);
    return read_record_elements(elements_, layout, on_field);
  }

 private:
  RecordSource(const JsonValue::Object* m, std::span<const JsonValue> e)
      : members_(m), elements_(e) {}
  const JsonValue::Object* members_;
  std::span<const JsonValue> elements_;
};

// Finds the tag member `tag_key` of an internally tagged content among all members (before any
// field is read) and gives the index of its variant name in `names`.
JsonResult<std::size_t> read_variant_tag(const JsonValue::Object& members, std::string_view tag_key,
                                         std::span<const std::string_view> names);
// The tag as the first element of the array form.
JsonResult<std::size_t> read_variant_tag(std::span<const JsonValue> elements,
                                         std::string_view tag_key,
                                         std::span<const std::string_view> names);

// Builds an object member by member, in the order of writing.
class ObjectWriter {
 public:
  ObjectWriter& add(std::string_view name, JsonValue value) {
    members_.push_back({std::string(name), std::move(value)});
    return *this;
  }
  template <class T, class F>
  ObjectWriter& add_if(std::string_view name, const std::optional<T>& value, F&& write) {
    if (value) add(name, write(*value));
    return *this;
  }
  JsonValue finish() { return JsonValue(std::move(members_)); }

 private:
  JsonValue::Object members_;
};

JsonValue string_list_json(const std::vector<std::string>& list);

// An internally tagged content: `tag_key` names the variant among `names` (in an object, looked
// for among all members before any field is read; in the array form, the first element), and
// `read_variant(index, source)` reads that variant's record from the rest. Anything but an object
// or an array fails expecting "internally tagged enum <enum_name>".
template <class T, class F>
JsonResult<T> read_internally_tagged(const JsonValue& v, std::string_view tag_key,
                                     std::span<const std::string_view> names,
                                     std::string_view enum_name, F&& read_variant) {
  if (const auto* obj = v.as_object()) {
    auto index = read_variant_tag(*obj, tag_key, names);
    if (!index) return fail(std::move(index.error()));
    return read_variant(*index, RecordSource::members(*obj));
  }
  if (const auto* arr = v.as_array()) {
    std::span<const JsonValue> elements(*arr);
    auto index = read_variant_tag(elements, tag_key, names);
    if (!index) return fail(std::move(index.error()));
    return read_variant(*index, RecordSource::elements(elements.subspan(1)));
  }
  return fail(JsonError::invalid_type(
      unexpected_text(v), std::string("internally tagged enum ") + std::string(enum_name)));
}

// A tuple of two: "a tuple of size 2" when not an array or too short.
template <class A, class B, class FA, class FB>
JsonResult<std::pair<A, B>> read_pair(const JsonValue& v, FA&& read_a, FB&& read_b) {
  static constexpr std::string_view kExpected = "a tuple of size 2";
  const auto* arr = v.as_array();
  if (arr == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), kExpected));
  if (arr->size() < 2) return fail(JsonError::invalid_length(arr->size(), kExpected));
  auto a = read_a((*arr)[0]);
  if (!a) return fail(std::move(a.error()));
  auto b = read_b((*arr)[1]);
  if (!b) return fail(std::move(b.error()));
  if (arr->size() > 2)
    return fail(JsonError::invalid_length(arr->size(), "fewer elements in array"));
  return std::pair<A, B>(std::move(*a), std::move(*b));
}

}  // namespace quoms::events
