#pragma once
// The table metadata record stored under "meta" in a table's meta-index block: whether the
// table has point keys, its sequence range, the 194-byte properties blob and its smallest
// and largest internal keys. All integers big-endian.

#include <cstdint>
#include <optional>

#include "engine/kv-store/block.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

using u128 = unsigned __int128;

struct TableProperties {
  static constexpr std::size_t kEncodedSize = 194;

  std::uint64_t table_id = 0;
  std::uint8_t table_format = 1;
  std::uint64_t entry_count = 0;
  std::uint64_t point_entry_count = 0;
  std::uint64_t data_size = 0;
  std::uint64_t oldest_vlog_file_id = 0;  // 0 when no value points into the value log
  std::uint64_t data_block_count = 0;
  std::uint64_t index_size = 0;
  std::uint64_t index_partitions = 0;
  std::uint64_t top_level_index_size = 0;
  std::uint64_t filter_size = 0;
  std::uint64_t raw_key_size = 0;
  std::uint64_t raw_value_size = 0;
  u128 created_at = 0;  // nanoseconds since 1970
  std::uint64_t item_count = 0;
  std::uint64_t key_count = 0;
  std::uint64_t point_key_count = 0;
  std::uint64_t set_count = 0;
  std::uint64_t soft_delete_count = 0;
  std::uint32_t first_block_size = 0;
  std::uint32_t block_count = 0;
  std::uint8_t compression = 0;
  std::uint64_t smallest_seq_num = 0;
  std::uint64_t largest_seq_num = 0;
  std::uint64_t oldest_timestamp = 0;
  std::uint64_t newest_timestamp = 0;

  bool operator==(const TableProperties&) const = default;
};

struct TableMetadata {
  std::optional<bool> has_point_keys;
  std::optional<std::uint64_t> smallest_seq_num;
  std::optional<std::uint64_t> largest_seq_num;
  TableProperties properties;
  std::optional<InternalKey> smallest_point;
  std::optional<InternalKey> largest_point;

  Bytes encode() const;
  // Never reads past `bytes`: a record cut short, a blob shorter than 194 bytes or a point
  // key shorter than 16 bytes is CorruptedTableMetadata. Blob bytes past 194 are ignored.
  static Result<TableMetadata> decode(ByteView bytes);

  bool operator==(const TableMetadata&) const = default;
};

// The encoded meta-index key of `name`: (name, sequence 0, kind 2, timestamp 0).
Bytes meta_index_key(std::string_view name);

// Seeks "meta" in the meta-index block: no properties when nothing is at or after it; an
// entry found there whose user key is not "meta" is CorruptedTableMetadata.
Result<std::optional<TableMetadata>> read_table_properties(const BlockRef& meta_index);

}  // namespace mervik::kvstore
