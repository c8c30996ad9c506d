#pragma once
// Strict UTF-8 checks shared by every decoder of outside bytes: no overlong forms, no
// surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mervik::val {

// Where the first bad sequence starts, and the length of its maximal well-formed prefix (1 to
// 3 bytes); no length when the input ends inside an otherwise good sequence.
struct Utf8Fault {
  std::size_t valid_up_to = 0;
  std::optional<std::uint8_t> error_len;
};

// Absent when the bytes are valid UTF-8.
std::optional<Utf8Fault> find_invalid_utf8(std::span<const std::uint8_t> bytes);

inline bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
  return !find_invalid_utf8(bytes).has_value();
}
inline bool is_valid_utf8(std::string_view text) {
  return is_valid_utf8(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The text with every bad sequence replaced by U+FFFD, one per maximal bad prefix.
std::string utf8_lossy(std::span<const std::uint8_t> bytes);

}  // namespace mervik::val
