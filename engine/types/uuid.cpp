#include "engine/types/uuid.hpp"

namespace mervik::types {
namespace {

constexpr char kHex[] = "0123456789abcdef";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 32 hex digits, with hyphens at the standard places when `hyphens` is set.
std::optional<Uuid> parse_digits(std::string_view s, bool hyphens) {
  Uuid out;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) {
      if (pos >= s.size() || s[pos] != '-') return std::nullopt;
      ++pos;
    }
    if (pos + 2 > s.size()) return std::nullopt;
    const int hi = hex_value(s[pos]);
    const int lo = hex_value(s[pos + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    pos += 2;
  }
  if (pos != s.size()) return std::nullopt;
  return out;
}

}  // namespace

void Uuid::append_to(std::string& out) const {
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0xF]);
  }
}

std::string Uuid::to_string() const {
  std::string out;
  out.reserve(36);
  append_to(out);
  return out;
}

std::optional<Uuid> parse_uuid_text(std::string_view text) {
  if (text.size() == 32) return parse_digits(text, false);
  if (text.size() == 36) return parse_digits(text, true);
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    return parse_digits(text.substr(1, 36), true);
  }
  constexpr std::string_view kUrn = "urn:uuid:";
  if (text.size() == 45 && text.starts_with(kUrn)) return parse_digits(text.substr(9), true);
  return std::nullopt;
}

}  // namespace mervik::types
