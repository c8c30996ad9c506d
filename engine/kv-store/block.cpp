#include "engine/kv-store/block.hpp"

#include <snappy.h>

#include <fmt/format.h>

#include "engine/kv-store/checksum.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

namespace {

// Snappy expands at most about 21 times (a 3-byte copy names 64 bytes).
constexpr std::uint64_t kMaxSnappyRatio = 32;

std::uint32_t block_crc(ByteView stored, std::uint8_t type) {
  return crc32_extend(crc32(stored), ByteView(&type, 1));
}

}  // namespace

Result<Bytes> compress_block(ByteView contents, CompressionType type) {
  if (type == CompressionType::None) return Bytes(contents.begin(), contents.end());
  if (contents.size() > 0xFFFFFFFFull)
    return fail(StorageError::Kind::Compression, "input too large for snappy");
  std::string out;
  snappy::Compress(reinterpret_cast<const char*>(contents.data()), contents.size(), &out);
  return to_bytes(out);
}

Result<Bytes> decompress_block(ByteView stored, CompressionType type) {
  if (type == CompressionType::None) return Bytes(stored.begin(), stored.end());
  const char* data = reinterpret_cast<const char*>(stored.data());
  std::size_t length = 0;
  if (!snappy::GetUncompressedLength(data, stored.size(), &length))
    return fail(StorageError::Kind::Decompression, "corrupt input");
  if (length > (stored.size() + 1) * kMaxSnappyRatio)
    return fail(StorageError::Kind::Decompression, "uncompressed length too large for its input");
  if (!snappy::IsValidCompressedBuffer(data, stored.size()))
    return fail(StorageError::Kind::Decompression, "corrupt input");
  Bytes out(length);
  if (!snappy::RawUncompress(data, stored.size(), reinterpret_cast<char*>(out.data())))
    return fail(StorageError::Kind::Decompression, "corrupt input");
  return out;
}

Result<std::pair<BlockHandle, std::uint64_t>> write_block(VfsFile& file, ByteView stored,
                                                          CompressionType type,
                                                          std::uint64_t offset) {
  const auto t = static_cast<std::uint8_t>(type);
  Bytes trailer;
  trailer.push_back(t);
  put_u32_le(trailer, mask_crc(block_crc(stored, t)));
  if (auto r = file.write_all_at(offset, stored); !r) return std::unexpected(r.error());
  if (auto r = file.write_all_at(offset + stored.size(), trailer); !r)
    return std::unexpected(r.error());
  return std::pair{BlockHandle{offset, stored.size()}, offset + stored.size() + kBlockTrailerSize};
}

Result<Bytes> read_raw(VfsFile& file, const BlockHandle& handle, std::uint64_t file_size) {
  if (handle.offset > file_size || handle.size > file_size - handle.offset)
    return fail_block(BlockError::checksum_verification_failed(handle.offset));
  Bytes stored(static_cast<std::size_t>(handle.size));
  if (auto n = file.read_full_at(handle.offset, stored); !n) return std::unexpected(n.error());
  return stored;
}

Result<BlockRef> read_block(VfsFile& file, const BlockHandle& handle, std::uint64_t file_size,
                            ComparatorRef comparator) {
  if (handle.offset > file_size || handle.size > file_size - handle.offset ||
      file_size - handle.offset - handle.size < kBlockTrailerSize)
    return fail_block(BlockError::checksum_verification_failed(handle.offset));
  Bytes stored(static_cast<std::size_t>(handle.size));
  std::uint8_t trailer[kBlockTrailerSize] = {};
  if (auto n = file.read_full_at(handle.offset, stored); !n) return std::unexpected(n.error());
  if (auto n = file.read_full_at(handle.offset + handle.size, std::span(trailer)); !n)
    return std::unexpected(n.error());
  const std::uint8_t type = trailer[0];
  if (unmask_crc(get_u32_le(trailer + 1)) != block_crc(stored, type))
    return fail_block(BlockError::checksum_verification_failed(handle.offset));
  if (type > 1)
    return fail(StorageError::Kind::Compression, fmt::format("Unknown compression type: {}", type));
  auto contents = decompress_block(stored, static_cast<CompressionType>(type));
  if (!contents) return std::unexpected(contents.error());
  return std::make_shared<const Block>(Block{std::move(*contents), std::move(comparator)});
}

}  // namespace mervik::kvstore
