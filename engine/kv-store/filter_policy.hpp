#pragma once
// Filter policies: filter bytes built from a table's user keys and probed before any block
// is read. `BloomFilterPolicy` ("leveldb.BloomFilter") is the only one; its hash, bit layout
// and trailing probe count are part of the table file format. Immutable, any thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

class FilterPolicy {
 public:
  virtual ~FilterPolicy() = default;
  virtual std::string_view name() const = 0;
  // False only when `key` was certainly not among the keys the filter was built from.
  virtual bool may_contain(ByteView filter, ByteView key) const = 0;
  virtual Bytes create_filter(std::span<const Bytes> keys) const = 0;
};

using FilterPolicyRef = std::shared_ptr<const FilterPolicy>;

class BloomFilterPolicy final : public FilterPolicy {
 public:
  // `bits_per_key` below 1 is raised to 1.
  explicit BloomFilterPolicy(std::uint64_t bits_per_key = 10);
  std::string_view name() const override { return "leveldb.BloomFilter"; }
  bool may_contain(ByteView filter, ByteView key) const override;
  Bytes create_filter(std::span<const Bytes> keys) const override;

 private:
  std::uint64_t bits_per_key_;
};

std::uint32_t bloom_hash(ByteView key);

}  // namespace mervik::kvstore
