#pragma once
// Writes one sorted table: data blocks, the filter block, the partitioned index (index
// partitions and the top-level index), the meta-index block with the table metadata, and
// the footer. Keys must come in strictly ascending comparator order (a key at or before
// the last written block's last key is a programming error). The file is a valid table
// only after a successful `finish`; after any error the caller discards it. One thread.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/kv-store/block.hpp"
#include "engine/kv-store/block_writer.hpp"
#include "engine/kv-store/store_options.hpp"
#include "engine/kv-store/table_properties.hpp"
#include "engine/kv-store/table_reader.hpp"

namespace mervik::kvstore {

class TableWriter {
 public:
  TableWriter(FileRef file, std::uint64_t table_id, StoreOptionsRef options, std::uint32_t level);

  Status add(const InternalKey& key, ByteView value);
  // Returns the file size (the offset after the footer).
  Result<std::uint64_t> finish();

  const TableMetadata& metadata() const { return meta_; }
  std::uint64_t entry_count() const { return meta_.properties.entry_count; }

 private:
  Status write_data_block(ByteView next_key);

  FileRef file_;
  std::uint64_t offset_ = 0;
  std::uint64_t table_id_;
  StoreOptionsRef options_;
  CompressionType compression_ = CompressionType::None;
  std::optional<BlockWriter> data_block_;
  Bytes last_block_key_;
  bool has_filter_ = false;
  std::vector<Bytes> filter_keys_;
  std::vector<BlockWriter> finished_partitions_;
  std::optional<BlockWriter> partition_;

  TableMetadata meta_;
  std::optional<std::uint64_t> smallest_ts_;
  std::optional<std::uint64_t> largest_ts_;
  std::optional<std::uint32_t> smallest_vlog_id_;
};

// Makes a finished table file durable and opens it for reading: syncs the file (and lets
// go of `file`), syncs the "sstables" directory, so that the manifest about to name the
// table never outlives its directory entry, then opens the table read-only.
Result<TableRef> seal_table_file(const StoreOptionsRef& options, std::uint64_t table_id,
                                 FileRef file);

}  // namespace mervik::kvstore
