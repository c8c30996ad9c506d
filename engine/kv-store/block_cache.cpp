#include "engine/kv-store/block_cache.hpp"

namespace mervik::kvstore {

BlockCache::BlockCache(std::uint64_t capacity_bytes, std::size_t shards)
    : shard_capacity_(capacity_bytes / std::max<std::size_t>(shards, 1)) {
  shards_.reserve(std::max<std::size_t>(shards, 1));
  for (std::size_t i = 0; i < std::max<std::size_t>(shards, 1); ++i)
    shards_.push_back(std::make_unique<Shard>());
}

std::size_t BlockCache::KeyHash::operator()(const BlockCacheKey& k) const {
  std::uint64_t h = k.table_id * 0x9E3779B97F4A7C15ull;
  h ^= k.block_offset + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::uint64_t>(k.cache_class) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

BlockCache::Shard& BlockCache::shard_for(const BlockCacheKey& key) {
  return *shards_[KeyHash{}(key) % shards_.size()];
}

std::uint64_t BlockCache::weight(const CachedValue& v) {
  if (const auto* b = std::get_if<BlockRef>(&v)) return (*b)->contents.size() + 64;
  return std::get<std::shared_ptr<const Bytes>>(v)->size() + 64;
}

std::optional<CachedValue> BlockCache::get(const BlockCacheKey& key) {
  Shard& s = shard_for(key);
  std::lock_guard g(s.mu);
  auto it = s.map.find(key);
  if (it == s.map.end()) return std::nullopt;
  s.lru.splice(s.lru.begin(), s.lru, it->second);
  const CachedValue& v = it->second->second;
  const bool is_block = std::holds_alternative<BlockRef>(v);
  if (is_block != (key.cache_class != CacheClass::VlogValue)) return std::nullopt;
  return v;
}

void BlockCache::insert(const BlockCacheKey& key, CachedValue value) {
  Shard& s = shard_for(key);
  const std::uint64_t w = weight(value);
  std::lock_guard g(s.mu);
  if (auto it = s.map.find(key); it != s.map.end()) {
    s.usage -= weight(it->second->second);
    s.lru.erase(it->second);
    s.map.erase(it);
  }
  if (w > shard_capacity_) return;
  s.lru.emplace_front(key, std::move(value));
  s.map[key] = s.lru.begin();
  s.usage += w;
  while (s.usage > shard_capacity_ && !s.lru.empty()) {
    auto& back = s.lru.back();
    s.usage -= weight(back.second);
    s.map.erase(back.first);
    s.lru.pop_back();
  }
}

std::uint64_t BlockCache::usage() const {
  std::uint64_t total = 0;
  for (const auto& s : shards_) {
    std::lock_guard g(s->mu);
    total += s->usage;
  }
  return total;
}

}  // namespace mervik::kvstore
