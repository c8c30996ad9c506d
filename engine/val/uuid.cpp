#include "engine/val/uuid.hpp"

#include <openssl/rand.h>

#include <chrono>
#include <cstring>

namespace mervik::val {
namespace {

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 32 hexadecimal digits, with hyphens after digit 8, 12, 16 and 20 when `hyphens` is set.
std::optional<Uuid> parse_digits(std::string_view s, bool hyphens) noexcept {
  std::array<std::uint8_t, 16> b{};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    if (hyphens && (i == 8 || i == 12 || i == 16 || i == 20)) {
      if (pos >= s.size() || s[pos] != '-') return std::nullopt;
      ++pos;
    }
    if (pos >= s.size()) return std::nullopt;
    const int v = hex_value(s[pos++]);
    if (v < 0) return std::nullopt;
    b[i / 2] = static_cast<std::uint8_t>(b[i / 2] | (i % 2 == 0 ? v << 4 : v));
  }
  if (pos != s.size()) return std::nullopt;
  return Uuid(b);
}

}  // namespace

std::optional<Uuid> Uuid::from_slice(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() != 16) return std::nullopt;
  std::array<std::uint8_t, 16> b{};
  std::memcpy(b.data(), bytes.data(), 16);
  return Uuid(b);
}

std::optional<Uuid> Uuid::new_v4() noexcept {
  std::array<std::uint8_t, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) return std::nullopt;
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return Uuid(b);
}

std::optional<Uuid> Uuid::new_v7() noexcept {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return new_v7_at(static_cast<std::uint64_t>(ms));
}

std::optional<Uuid> Uuid::new_v7_at(std::uint64_t unix_millis) noexcept {
  std::array<std::uint8_t, 16> b{};
  if (RAND_bytes(b.data() + 6, 10) != 1) return std::nullopt;
  for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(unix_millis >> (8 * (5 - i)));
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x70);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return Uuid(b);
}

std::optional<Uuid> Uuid::parse(std::string_view s) noexcept {
  constexpr std::string_view kUrn = "urn:uuid:";
  if (s.size() == 45 && s.substr(0, 9) == kUrn) return parse_digits(s.substr(9), true);
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') {
    return parse_digits(s.substr(1, 36), true);
  }
  if (s.size() == 36) return parse_digits(s, true);
  if (s.size() == 32) return parse_digits(s, false);
  return std::nullopt;
}

void Uuid::append_to(std::string& out) const {
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes_[i] >> 4]);
    out.push_back(kHex[bytes_[i] & 0x0F]);
  }
}

void Uuid::fmt_sql(std::string& out) const {
  out += "u'";
  append_to(out);
  out.push_back('\'');
}

std::string Uuid::to_string() const {
  std::string s;
  s.reserve(36);
  append_to(s);
  return s;
}

std::size_t Uuid::hash() const noexcept {
  std::uint64_t a;
  std::uint64_t b;
  std::memcpy(&a, bytes_.data(), 8);
  std::memcpy(&b, bytes_.data() + 8, 8);
  return static_cast<std::size_t>(a * 0x9E3779B97F4A7C15ULL ^ b);
}

}  // namespace mervik::val
