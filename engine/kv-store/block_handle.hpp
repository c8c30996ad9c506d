#pragma once
// Where a block's stored contents lie in a table file: offset and stored size (trailer not
// counted), encoded as two varints (at most 20 bytes).

#include <cstdint>
#include <expected>
#include <span>
#include <utility>

#include "engine/kv-store/block_error.hpp"
#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

struct BlockHandle {
  static constexpr std::size_t kMaxEncodedLength = 20;

  std::uint64_t offset = 0;
  std::uint64_t size = 0;

  Bytes encode() const;
  // Writes into `out`, which must have room for both varints; returns the bytes written.
  std::size_t encode_to(std::span<std::uint8_t> out) const;
  // (handle, bytes consumed) or CorruptedBlockHandle.
  static std::expected<std::pair<BlockHandle, std::size_t>, BlockError> decode(ByteView in);

  bool operator==(const BlockHandle&) const = default;
};

}  // namespace mervik::kvstore
