#include "engine/kv-store/btree_node_cache.hpp"

namespace mervik::kvstore {

NodeCache::NodeCache(std::uint64_t capacity) : shard_capacity_(capacity / kShards) {}

NodeRef NodeCache::get(std::uint64_t offset) {
  Shard& s = shard_of(offset);
  std::lock_guard lock(s.mu);
  auto it = s.index.find(offset);
  if (it == s.index.end()) return nullptr;
  s.lru.splice(s.lru.begin(), s.lru, it->second);
  return it->second->node;
}

void NodeCache::insert(std::uint64_t offset, NodeRef node) {
  const std::uint64_t weight = encoded_size(*node);
  Shard& s = shard_of(offset);
  std::lock_guard lock(s.mu);
  if (auto it = s.index.find(offset); it != s.index.end()) {
    s.weight -= it->second->weight;
    s.lru.erase(it->second);
    s.index.erase(it);
  }
  s.lru.push_front(Entry{offset, std::move(node), weight});
  s.index.emplace(offset, s.lru.begin());
  s.weight += weight;
  // The newest entry stays even when it alone is over the shard's share.
  while (s.weight > shard_capacity_ && s.lru.size() > 1) {
    const Entry& victim = s.lru.back();
    s.weight -= victim.weight;
    s.index.erase(victim.offset);
    s.lru.pop_back();
  }
}

void NodeCache::remove(std::uint64_t offset) {
  Shard& s = shard_of(offset);
  std::lock_guard lock(s.mu);
  auto it = s.index.find(offset);
  if (it == s.index.end()) return;
  s.weight -= it->second->weight;
  s.lru.erase(it->second);
  s.index.erase(it);
}

void NodeCache::clear() {
  for (Shard& s : shards_) {
    std::lock_guard lock(s.mu);
    s.lru.clear();
    s.index.clear();
    s.weight = 0;
  }
}

std::uint64_t NodeCache::total_weight() const {
  std::uint64_t total = 0;
  for (const Shard& s : shards_) {
    std::lock_guard lock(s.mu);
    total += s.weight;
  }
  return total;
}

std::size_t NodeCache::size() const {
  std::size_t total = 0;
  for (const Shard& s : shards_) {
    std::lock_guard lock(s.mu);
    total += s.lru.size();
  }
  return total;
}

}  // namespace mervik::kvstore
