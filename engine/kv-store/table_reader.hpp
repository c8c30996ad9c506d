#pragma once
// An opened sorted table: its top-level (partitioned) index, metadata and filter kept in
// memory, index partitions and data blocks read on demand through the block cache. Every
// check of the file (footer, magic, block checksums, handles, metadata) happens at open
// or at the read that meets it; no read leaves the file's bounds. Immutable and shared by
// reference (`TableRef`); any number of threads read it at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/kv-store/block.hpp"
#include "engine/kv-store/block_cache.hpp"
#include "engine/kv-store/store_options.hpp"
#include "engine/kv-store/table_properties.hpp"

namespace mervik::kvstore {

struct IndexPartition {
  Bytes key;  // not below every key of the index block it names
  BlockHandle handle;
};

// The filter block: filters back to back, their start offsets (u32 LE), the count (u32 LE)
// and the base byte 11.
class FilterBlockReader {
 public:
  // "invalid filter block data" (CorruptedBlock) when the block cannot hold its offsets.
  static Result<FilterBlockReader> create(Bytes data, FilterPolicyRef policy);
  // False only when the filter rules `user_key` out.
  bool may_contain(ByteView user_key) const;
  std::size_t filter_count() const { return offsets_.size(); }

 private:
  Bytes data_;
  std::vector<std::uint32_t> offsets_;
  std::size_t offsets_start_ = 0;
  std::uint8_t base_ = 0;
  FilterPolicyRef policy_;
};

class SSTableReader {
 public:
  static Result<std::shared_ptr<SSTableReader>> open(std::uint64_t table_id, StoreOptionsRef options,
                                                     FileRef file, std::uint64_t file_size);

  // The first entry at or after `key` (encoded internal key) when its user key equals the
  // key's: under the internal-key ordering, the newest version not newer than the key.
  Result<std::optional<std::pair<InternalKey, Bytes>>> get(ByteView key) const;

  // The first partition whose key does not compare before `key`: (index, partition), or
  // (count, none) when the key is after every partition. EmptyCorruptPartitionedIndex when
  // the table has no partitions.
  Result<std::pair<std::size_t, const IndexPartition*>> find_partition(ByteView key) const;
  // Loads a block through the block cache (when the options have one).
  Result<BlockRef> load_block(const BlockHandle& handle, CacheClass cache_class,
                              const ComparatorRef& comparator) const;

  std::uint64_t id() const { return id_; }
  const FileRef& file() const { return file_; }
  std::uint64_t file_size() const { return file_size_; }
  const StoreOptionsRef& options() const { return options_; }
  const std::vector<IndexPartition>& partitions() const { return partitions_; }
  const TableMetadata& metadata() const { return meta_; }
  const TableProperties& properties() const { return meta_.properties; }
  bool has_filter() const { return filter_.has_value(); }

 private:
  SSTableReader() = default;

  std::uint64_t id_ = 0;
  StoreOptionsRef options_;
  FileRef file_;
  std::uint64_t file_size_ = 0;
  std::vector<IndexPartition> partitions_;
  TableMetadata meta_;
  std::optional<FilterBlockReader> filter_;
};

using TableRef = std::shared_ptr<SSTableReader>;

// Opens table `table_id` of the store directory read-only.
Result<TableRef> open_table_file(const StoreOptionsRef& options, std::uint64_t table_id);

}  // namespace mervik::kvstore
