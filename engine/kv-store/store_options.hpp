#pragma once
// The storage options as the on-disk structures read them. One shared, read-only object
// per store (`StoreOptionsRef`); the defaults are the values the store configures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/filter_policy.hpp"

namespace mervik::kvstore {

class BlockCache;

struct StoreOptions {
  std::string path;  // the store directory
  EnvRef env;

  // Tables.
  ComparatorRef comparator = internal_key_comparator();
  ComparatorRef user_comparator = bytewise_comparator();
  FilterPolicyRef filter_policy = std::make_shared<BloomFilterPolicy>(10);
  std::size_t block_size = 65536;
  std::uint32_t restart_interval = 16;
  std::size_t index_partition_size = 16384;
  std::vector<std::uint8_t> compression_by_level;  // 0 none, 1 Snappy; empty: none
  std::shared_ptr<BlockCache> block_cache;

  // Memtables and levels.
  std::uint64_t max_memtable_size = 64ull << 20;
  std::uint8_t level_count = 6;

  // Value log.
  bool enable_vlog = false;
  std::uint64_t vlog_max_file_size = 256ull << 20;
  std::uint64_t vlog_value_threshold = 4096;  // values longer than this leave the tables
  bool verify_vlog_checksums = false;

  // Versioned index: every flushed version is kept in "versioned_index/index.bpt" too, and
  // history reads use it in place of the tables.
  bool versioned_index = false;
};

using StoreOptionsRef = std::shared_ptr<const StoreOptions>;

}  // namespace mervik::kvstore
