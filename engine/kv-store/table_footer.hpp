#pragma once
// The last 50 bytes of a table file: format 1, checksum type 1, the meta-index and index
// block handles (zero-padded to offset 42), and the magic 0xdb4775248b80fb57 little-endian.

#include <cstdint>

#include "engine/kv-store/block_handle.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t kFooterSize = 50;
inline constexpr std::uint64_t kTableMagic = 0xdb4775248b80fb57ull;

struct TableFooter {
  BlockHandle meta_index;
  BlockHandle index;

  Bytes encode() const;
  // `footer` is the last 50 bytes of the file.
  static Result<TableFooter> decode(ByteView footer);
};

}  // namespace mervik::kvstore
