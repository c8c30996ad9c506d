#pragma once
// Uuid: the 16 bytes of a UUID in the order of its text form (most significant first), so the
// bytewise order is the numeric order.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mervik::val {

class Uuid {
 public:
  constexpr Uuid() noexcept = default;  // the nil UUID
  constexpr explicit Uuid(const std::array<std::uint8_t, 16>& bytes) noexcept : bytes_(bytes) {}
  static std::optional<Uuid> from_slice(std::span<const std::uint8_t> bytes) noexcept;

  static constexpr Uuid nil() noexcept { return Uuid(); }
  static constexpr Uuid max() noexcept {
    std::array<std::uint8_t, 16> b{};
    for (auto& x : b) x = 0xFF;
    return Uuid(b);
  }

  // Version 4 from the system's cryptographic random source; nothing when it fails.
  static std::optional<Uuid> new_v4() noexcept;
  // Version 7 (RFC 9562): the current Unix time in milliseconds, then random bits.
  static std::optional<Uuid> new_v7() noexcept;
  static std::optional<Uuid> new_v7_at(std::uint64_t unix_millis) noexcept;

  // Hyphenated (8-4-4-4-12), simple (32 digits), braced ("{...}") or "urn:uuid:" forms,
  // hexadecimal digits in either case.
  static std::optional<Uuid> parse(std::string_view text) noexcept;
  // Lower-case hyphenated, 36 characters.
  std::string to_string() const;
  void append_to(std::string& out) const;
  // Query text: "u" and the hyphenated text between single quotes ("u'0190…'").
  void fmt_sql(std::string& out) const;

  const std::array<std::uint8_t, 16>& bytes() const noexcept { return bytes_; }
  std::uint8_t version() const noexcept { return static_cast<std::uint8_t>(bytes_[6] >> 4); }
  bool is_nil() const noexcept { return *this == Uuid(); }

  friend constexpr bool operator==(const Uuid&, const Uuid&) = default;
  friend constexpr std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;
  std::size_t hash() const noexcept;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace mervik::val

template <>
struct std::hash<mervik::val::Uuid> {
  std::size_t operator()(const mervik::val::Uuid& u) const noexcept { return u.hash(); }
};
