#pragma once
// Reads a verified FlatBuffers value buffer back into a public value. Only buffers that passed
// `verify_flatbuffers_value` may be given: every offset and length is trusted, and recursion
// is bounded by the verified depth. Texts and bytes are copied out of the buffer.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

#include "engine/types/public_value.hpp"

namespace mervik::types {

struct FbDecodeError {
  std::string message;
  std::optional<std::string> cause;  // the decimal or regular-expression library's error
};

std::expected<PublicValue, FbDecodeError> decode_flatbuffers_value(
    std::span<const std::uint8_t> buffer, std::size_t root);

// Verification with the body limits, then decoding.
std::expected<PublicValue, std::string> read_flatbuffers_value(
    std::span<const std::uint8_t> buffer);

}  // namespace mervik::types
