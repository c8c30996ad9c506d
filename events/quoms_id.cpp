#include "events/quoms_id.hpp"

#include "events/uuid.hpp"

namespace quoms::events {

namespace detail {

std::expected<void, IdentifierError> validate_sigil_id(std::string_view text, char sigil) {
  if (text.empty() || text.front() != sigil) {
    return std::unexpected(IdentifierError::missing_leading_sigil());
  }
  if (text.find('\0') != std::string_view::npos) {
    return std::unexpected(IdentifierError::invalid_characters());
  }
  if (!is_uuid_text(text.substr(1))) return std::unexpected(IdentifierError::invalid_quoms_id());
  return {};
}

std::string new_sigil_id(char sigil) {
  std::string out;
  out.reserve(37);
  out += sigil;
  out += uuid_hyphenated(new_uuid_v7());
  return out;
}

}  // namespace detail

std::expected<void, IdentifierError> validate_quom_id(std::string_view text) {
  return detail::validate_sigil_id(text, QuomIdTag::kSigil);
}

std::expected<void, IdentifierError> validate_collection_id(std::string_view text) {
  return detail::validate_sigil_id(text, CollectionIdTag::kSigil);
}

}  // namespace quoms::events
