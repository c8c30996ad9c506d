#pragma once
// UTF-8 checks and the lossy decoding of outside bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mervik::types {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::span<const std::uint8_t> bytes);
inline bool is_valid_utf8(std::string_view text) {
  return is_valid_utf8(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The bytes as text, each maximal ill-formed subsequence replaced by one U+FFFD.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);

}  // namespace mervik::types
