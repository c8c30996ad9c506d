#include "events/matrix_ids.hpp"

namespace quoms::events {

namespace {

constexpr std::size_t kMaxIdBytes = 255;

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_ipv6_literal(std::string_view t) {
  if (t.size() < 2 || t.size() > 45) return false;
  bool colon = false;
  for (char c : t) {
    if (c == ':') {
      colon = true;
    } else if (!is_hex(c) && c != '.') {
      return false;
    }
  }
  return colon;
}

std::expected<void, IdentifierError> check_common(std::string_view text, char sigil) {
  if (text.size() > kMaxIdBytes) return std::unexpected(IdentifierError::maximum_length_exceeded());
  if (text.empty() || text.front() != sigil) {
    return std::unexpected(IdentifierError::missing_leading_sigil());
  }
  return {};
}

}  // namespace

std::expected<void, IdentifierError> validate_server_name(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    auto close = text.find(']');
    if (close == std::string_view::npos || !is_ipv6_literal(text.substr(1, close - 1))) {
      return std::unexpected(IdentifierError::invalid_server_name());
    }
    host = text.substr(0, close + 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::unexpected(IdentifierError::invalid_server_name());
      port = rest.substr(1);
      if (port.empty()) return std::unexpected(IdentifierError::invalid_server_name());
    }
  } else {
    auto colon = text.find(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return std::unexpected(IdentifierError::invalid_server_name());
    }
    if (host.empty()) return std::unexpected(IdentifierError::invalid_server_name());
    for (char c : host) {
      if (!is_ascii_alnum(c) && c != '-' && c != '.') {
        return std::unexpected(IdentifierError::invalid_server_name());
      }
    }
  }
  if (port.size() > 5) return std::unexpected(IdentifierError::invalid_server_name());
  for (char c : port) {
    if (c < '0' || c > '9') return std::unexpected(IdentifierError::invalid_server_name());
  }
  return {};
}

std::expected<void, IdentifierError> validate_user_id(std::string_view text) {
  if (auto r = check_common(text, '@'); !r) return r;
  auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return std::unexpected(IdentifierError::invalid_matrix_id(MatrixIdError::MissingColon));
  }
  std::string_view localpart = text.substr(1, colon - 1);
  if (localpart.empty()) {
    return std::unexpected(IdentifierError::invalid_matrix_id(MatrixIdError::EmptyLocalpart));
  }
  for (char c : localpart) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u > 0x7E) return std::unexpected(IdentifierError::invalid_characters());
  }
  return validate_server_name(text.substr(colon + 1));
}

std::expected<void, IdentifierError> validate_room_id(std::string_view text) {
  if (auto r = check_common(text, '!'); !r) return r;
  auto colon = text.find(':');
  std::string_view opaque = text.substr(1, colon == std::string_view::npos ? colon : colon - 1);
  if (opaque.empty()) {
    return std::unexpected(IdentifierError::invalid_matrix_id(MatrixIdError::EmptyLocalpart));
  }
  if (opaque.find('\0') != std::string_view::npos) {
    return std::unexpected(IdentifierError::invalid_characters());
  }
  if (colon == std::string_view::npos) return {};
  return validate_server_name(text.substr(colon + 1));
}

std::expected<void, IdentifierError> validate_event_id(std::string_view text) {
  if (auto r = check_common(text, '$'); !r) return r;
  auto colon = text.find(':');
  std::string_view opaque = text.substr(1, colon == std::string_view::npos ? colon : colon - 1);
  if (opaque.empty()) {
    return std::unexpected(IdentifierError::invalid_matrix_id(MatrixIdError::EmptyLocalpart));
  }
  if (opaque.find('\0') != std::string_view::npos) {
    return std::unexpected(IdentifierError::invalid_characters());
  }
  if (colon == std::string_view::npos) return {};
  return validate_server_name(text.substr(colon + 1));
}

}  // namespace quoms::events
