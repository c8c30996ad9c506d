#pragma once
// A public UUID: 16 bytes in their standard order, compared bytewise.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mervik::types {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // The 36-character lower-case hyphenated form.
  std::string to_string() const;
  void append_to(std::string& out) const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

// Reads the hyphenated form, the 32-digit simple form, the braced form and the "urn:uuid:"
// form, hexadecimal digits in either case. Anything else gives nothing.
std::optional<Uuid> parse_uuid_text(std::string_view text);

}  // namespace mervik::types
