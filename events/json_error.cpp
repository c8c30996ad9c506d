#include "events/json_error.hpp"

#include <fmt/format.h>

namespace quoms::events {

JsonError JsonError::syntax(std::string message) {
  return JsonError(JsonErrorKind::Syntax, std::move(message));
}

JsonError JsonError::missing_field(std::string_view field) {
  return JsonError(JsonErrorKind::MissingField, fmt::format("missing field `{}`", field));
}

JsonError JsonError::duplicate_field(std::string_view field) {
  return JsonError(JsonErrorKind::DuplicateField, fmt::format("duplicate field `{}`", field));
}

JsonError JsonError::unknown_variant(std::string_view found,
                                     std::span<const std::string_view> expected) {
  std::string text = fmt::format("unknown variant `{}`, ", found);
  switch (expected.size()) {
    case 0:
      text += "there are no variants";
      break;
    case 1:
      text += fmt::format("expected `{}`", expected[0]);
      break;
    case 2:
      text += fmt::format("expected `{}` or `{}`", expected[0], expected[1]);
      break;
    default:
      text += "expected one of ";
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i > 0) text += ", ";
        text += fmt::format("`{}`", expected[i]);
      }
  }
  return JsonError(JsonErrorKind::UnknownVariant, std::move(text));
}

JsonError JsonError::invalid_type(std::string_view found, std::string_view expected) {
  return JsonError(JsonErrorKind::InvalidType,
                   fmt::format("invalid type: {}, expected {}", found, expected));
}

JsonError JsonError::invalid_value(std::string_view found, std::string_view expected) {
  return JsonError(JsonErrorKind::InvalidValue,
                   fmt::format("invalid value: {}, expected {}", found, expected));
}

JsonError JsonError::invalid_length(std::size_t length, std::string_view expected) {
  return JsonError(JsonErrorKind::InvalidLength,
                   fmt::format("invalid length {}, expected {}", length, expected));
}

JsonError JsonError::custom(std::string message) {
  return JsonError(JsonErrorKind::Custom, std::move(message));
}

}  // namespace quoms::events
