#pragma once
// The versioned index tree's cache of decoded nodes, keyed by page offset. Each node weighs
// its encoded size; least recently used nodes are evicted once the total weight passes the
// capacity. Thread-safe (sharded, one mutex per shard): readers look up and insert under
// the tree's shared lock. Nodes are shared immutable values, so a node handed out stays
// valid after its entry is replaced or evicted.

#include <array>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

#include "engine/kv-store/btree_node.hpp"

namespace mervik::kvstore {

class NodeCache {
 public:
  static constexpr std::uint64_t kDefaultCapacity = 268'435'456;  // 256 MiB

  explicit NodeCache(std::uint64_t capacity = kDefaultCapacity);
  NodeCache(const NodeCache&) = delete;
  NodeCache& operator=(const NodeCache&) = delete;

  NodeRef get(std::uint64_t offset);
  // Replaces any cached copy.
  void insert(std::uint64_t offset, NodeRef node);
  void remove(std::uint64_t offset);
  void clear();

  std::uint64_t total_weight() const;
  std::size_t size() const;

 private:
  static constexpr std::size_t kShards = 16;
  struct Entry {
    std::uint64_t offset;
    NodeRef node;
    std::uint64_t weight;
  };
  struct Shard {
    mutable std::mutex mu;
    std::list<Entry> lru;  // most recent first
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index;
    std::uint64_t weight = 0;
  };

  Shard& shard_of(std::uint64_t offset) { return shards_[(offset / PAGE_SIZE) % kShards]; }

  std::uint64_t shard_capacity_;
  std::array<Shard, kShards> shards_;
};

}  // namespace mervik::kvstore
