#pragma once
// A sharded cache of decoded table blocks and value-log values with a capacity in bytes
// (least recently used entries leave first). Keys: table or file id, offset and class
// (0 data block, 1 index block, 2 value-log value, 3 data block under an iterator's own
// comparator). A value of the wrong kind for its class counts as a miss. Thread-safe;
// two threads that miss on one block may both insert it (the later wins).

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/kv-store/block.hpp"

namespace mervik::kvstore {

enum class CacheClass : std::uint8_t { DataBlock = 0, IndexBlock = 1, VlogValue = 2, ForeignDataBlock = 3 };

struct BlockCacheKey {
  std::uint64_t table_id = 0;
  std::uint64_t block_offset = 0;
  CacheClass cache_class = CacheClass::DataBlock;
  bool operator==(const BlockCacheKey&) const = default;
};

using CachedValue = std::variant<BlockRef, std::shared_ptr<const Bytes>>;

class BlockCache {
 public:
  explicit BlockCache(std::uint64_t capacity_bytes, std::size_t shards = 16);

  std::optional<CachedValue> get(const BlockCacheKey& key);
  void insert(const BlockCacheKey& key, CachedValue value);
  std::uint64_t usage() const;

 private:
  struct KeyHash {
    std::size_t operator()(const BlockCacheKey& k) const;
  };
  struct Shard {
    std::mutex mu;
    std::list<std::pair<BlockCacheKey, CachedValue>> lru;  // front = most recent
    std::unordered_map<BlockCacheKey, decltype(lru)::iterator, KeyHash> map;
    std::uint64_t usage = 0;
  };
  static std::uint64_t weight(const CachedValue& v);
  Shard& shard_for(const BlockCacheKey& key);

  std::uint64_t shard_capacity_;
  std::vector<std::unique_ptr<Shard>> shards_;
};

}  // namespace mervik::kvstore
