#pragma once
// A decoded block (its contents and the ordering of its keys), and the checked path
// between blocks and table files: every block is stored as its (possibly compressed)
// contents, a compression-type byte and the masked CRC-32 of both (u32 little-endian).
// A Block is immutable and shared by reference between the block cache and iterators.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/kv-store/block_handle.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t kBlockTrailerSize = 5;

enum class CompressionType : std::uint8_t { None = 0, Snappy = 1 };

struct Block {
  Bytes contents;
  ComparatorRef comparator;
};

using BlockRef = std::shared_ptr<const Block>;

// Compression failures are StorageError::Compression, decompression failures
// StorageError::Decompression; decompression never allocates more than the input can
// expand to.
Result<Bytes> compress_block(ByteView contents, CompressionType type);
Result<Bytes> decompress_block(ByteView stored, CompressionType type);

// Writes stored contents and trailer at `offset`; returns the handle and the offset after
// the trailer.
Result<std::pair<BlockHandle, std::uint64_t>> write_block(VfsFile& file, ByteView stored,
                                                          CompressionType type,
                                                          std::uint64_t offset);

// Reads, checks and decompresses the block at `handle`. A handle reaching past `file_size`
// fails the checksum like a short read would, without allocating for it.
Result<BlockRef> read_block(VfsFile& file, const BlockHandle& handle, std::uint64_t file_size,
                            ComparatorRef comparator);

// The raw stored bytes of a block without its trailer check (the filter block's reader).
Result<Bytes> read_raw(VfsFile& file, const BlockHandle& handle, std::uint64_t file_size);

}  // namespace mervik::kvstore
