#pragma once
// Writes a public value as a FlatBuffers buffer of the value schema: a recursive walk that
// creates member tables bottom-up and wraps each value in an FbValue. Scalars equal to their
// default are left out; strings are written where they occur.
//
// Failures are values: a buffer that would pass the size limit (2 GiB by default) or a value
// nested deeper than the depth limit stops the encoding with an error instead of growing or
// recursing without bound.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/types/public_value.hpp"

namespace mervik::types {

struct FbEncodeLimits {
  std::size_t max_buffer_size = FLATBUFFERS_MAX_BUFFER_SIZE;
  // Bounds the recursion. Readers accept 512 tables on one path, which is fewer nested values
  // than this (an array level takes two tables), so no deeper value could be read back anyway.
  std::uint32_t max_depth = 512;
};

struct FbEncodeError {
  std::string message;
};

// The offset of the root FbValue within the builder.
std::expected<flatbuffers::Offset<void>, FbEncodeError> encode_flatbuffers_value(
    flatbuffers::FlatBufferBuilder& builder, const PublicValue& value,
    const FbEncodeLimits& limits = {});

// A whole buffer: encodes into a new builder, finishes it without identifier or size prefix and
// copies the bytes out.
std::expected<std::vector<std::uint8_t>, FbEncodeError> encode_flatbuffers_buffer(
    const PublicValue& value, const FbEncodeLimits& limits = {});

}  // namespace mervik::types
