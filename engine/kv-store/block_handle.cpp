#include "engine/kv-store/block_handle.hpp"

#include "engine/kv-store/varint.hpp"

namespace mervik::kvstore {

Bytes BlockHandle::encode() const {
  Bytes out;
  out.reserve(varint_length(offset) + varint_length(size));
  put_varint64(out, offset);
  put_varint64(out, size);
  return out;
}

std::size_t BlockHandle::encode_to(std::span<std::uint8_t> out) const {
  const std::size_t n = encode_varint64(out, offset);
  return n + encode_varint64(out.subspan(n), size);
}

std::expected<std::pair<BlockHandle, std::size_t>, BlockError> BlockHandle::decode(ByteView in) {
  auto off = decode_varint64(in);
  if (!off) return std::unexpected(BlockError::corrupted_block_handle());
  auto size = decode_varint64(in.subspan(off->second));
  if (!size) return std::unexpected(BlockError::corrupted_block_handle());
  return std::pair{BlockHandle{off->first, size->first}, off->second + size->second};
}

}  // namespace mervik::kvstore
