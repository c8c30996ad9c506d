#pragma once
// JsonError: the one error of the JSON reader of the custom event contents.
//
// Its kinds and their texts belong to the wire contract with peers: the texts name the field,
// the variant or the expectation exactly as the readers pass them in.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace quoms::events {

enum class JsonErrorKind : std::uint8_t {
  Syntax,          // the text is not JSON (or nests too deep)
  MissingField,    // "missing field `x`"
  DuplicateField,  // "duplicate field `x`"
  UnknownVariant,  // "unknown variant `x`, expected one of `a`, `b`"
  InvalidType,     // "invalid type: <found>, expected <what>"
  InvalidValue,    // "invalid value: <found>, expected <what>"
  InvalidLength,   // "invalid length <n>, expected <what>"
  Custom,          // a data error with a message of its own (identifier, URL ...)
};

class JsonError {
 public:
  static JsonError syntax(std::string message);
  static JsonError missing_field(std::string_view field);
  static JsonError duplicate_field(std::string_view field);
  // `expected` lists the accepted names in declaration order.
  static JsonError unknown_variant(std::string_view found,
                                   std::span<const std::string_view> expected);
  // `found` is the description of the value read (see `unexpected_text`).
  static JsonError invalid_type(std::string_view found, std::string_view expected);
  static JsonError invalid_value(std::string_view found, std::string_view expected);
  static JsonError invalid_length(std::size_t length, std::string_view expected);
  static JsonError custom(std::string message);

  JsonErrorKind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  // The display text.
  const std::string& to_string() const { return message_; }

  friend bool operator==(const JsonError&, const JsonError&) = default;

 private:
  JsonError(JsonErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  JsonErrorKind kind_;
  std::string message_;
};

template <class T>
using JsonResult = std::expected<T, JsonError>;

inline std::unexpected<JsonError> fail(JsonError e) {
  return std::unexpected<JsonError>(std::move(e));
}

}  // namespace quoms::events
