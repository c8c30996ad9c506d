#pragma once
// StringEnum: a fixed list of known strings plus one custom value that keeps any other text.
//
// `Vocabulary` gives `enum class Known` (positions in declaration order) and `names`, the known
// strings by position. From text matches byte for byte (no case folding, no trimming); a
// non-matching text becomes the custom value, so a custom value never holds a known string and
// reading then writing any value gives it back unchanged.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

template <class Vocabulary>
class StringEnum {
 public:
  using Known = typename Vocabulary::Known;

  StringEnum(Known k) : v_(k) {}  // NOLINT: implicit from a known value

  static StringEnum from_text(std::string_view text) {
    for (std::size_t i = 0; i < Vocabulary::names.size(); ++i) {
      if (Vocabulary::names[i] == text) return StringEnum(static_cast<Known>(i));
    }
    StringEnum e(Known{});
    e.v_ = std::string(text);
    return e;
  }

  std::optional<Known> known() const {
    if (const auto* k = std::get_if<Known>(&v_)) return *k;
    return std::nullopt;
  }
  bool is_custom() const { return std::holds_alternative<std::string>(v_); }
  std::string_view as_str() const {
    if (const auto* k = std::get_if<Known>(&v_))
      return Vocabulary::names[static_cast<std::size_t>(*k)];
    return std::get<std::string>(v_);
  }

  friend bool operator==(const StringEnum&, const StringEnum&) = default;

 private:
  std::variant<Known, std::string> v_;
};

// JSON: a string (else the invalid-type error expecting "a string"), through from_text.
template <class E>
JsonResult<E> read_string_enum(const JsonValue& v) {
  const auto* s = v.as_string();
  if (s == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "a string"));
  return E::from_text(*s);
}

template <class E>
JsonValue string_enum_json(const E& e) {
  return JsonValue(e.as_str());
}

}  // namespace quoms::events
