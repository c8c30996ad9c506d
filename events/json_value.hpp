#pragma once
// JsonValue: the JSON tree the custom contents are read from and written through.
//
// Unlike common JSON trees it keeps an object's members in text order, repeats included, so that
// the readers can report a field given twice; writers build it in declaration order, which is
// the member order of the compact text form. Non-negative integers are `Unsigned`, negative ones
// `Signed`, anything with a fraction or exponent (or beyond 64 bits) `Float`.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quoms::events {

class JsonValue {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };
  struct Member;
  using Array = std::vector<JsonValue>;
  using Object = std::vector<Member>;

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}                           // NOLINT: implicit
  JsonValue(bool b) : v_(b) {}                           // NOLINT: implicit
  JsonValue(std::uint64_t n) : v_(n) {}                  // NOLINT: implicit
  JsonValue(std::int64_t n);                             // NOLINT: implicit
  JsonValue(double d) : v_(d) {}                         // NOLINT: implicit
  JsonValue(std::string s) : v_(std::move(s)) {}         // NOLINT: implicit
  JsonValue(std::string_view s) : v_(std::string(s)) {}  // NOLINT: implicit
  JsonValue(const char* s) : v_(std::string(s)) {}       // NOLINT: implicit
  JsonValue(Array a) : v_(std::move(a)) {}               // NOLINT: implicit
  JsonValue(Object o) : v_(std::move(o)) {}              // NOLINT: implicit

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_object() const { return kind() == Kind::Object; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_string() const { return kind() == Kind::String; }

  // Each accessor gives a null pointer when the value is of another kind.
  const bool* as_bool() const { return std::get_if<bool>(&v_); }
  const std::uint64_t* as_unsigned() const { return std::get_if<std::uint64_t>(&v_); }
  const std::int64_t* as_signed() const { return std::get_if<std::int64_t>(&v_); }
  const double* as_float() const { return std::get_if<double>(&v_); }
  const std::string* as_string() const { return std::get_if<std::string>(&v_); }
  const Array* as_array() const { return std::get_if<Array>(&v_); }
  const Object* as_object() const { return std::get_if<Object>(&v_); }
  Array* as_array() { return std::get_if<Array>(&v_); }
  Object* as_object() { return std::get_if<Object>(&v_); }

  // The last member of that name in an object; null when absent or not an object.
  const JsonValue* find(std::string_view name) const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      v_;
};

struct JsonValue::Member {
  std::string name;
  JsonValue value;
  friend bool operator==(const Member&, const Member&) = default;
};

// The value as the reader's errors describe it: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"abc\"", "sequence", "map".
std::string unexpected_text(const JsonValue& value);

// The same value with every object's members sorted by name (byte order), a repeated name
// keeping its last value: the view of a value once read into a plain map.
JsonValue normalized(const JsonValue& value);

}  // namespace quoms::events
