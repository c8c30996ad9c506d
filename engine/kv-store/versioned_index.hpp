#pragma once
// What the write path needs of the versioned index (the B+tree file "index.bpt"), so that
// the memtable flush and shutdown can be written against it whatever implements the tree.
//
// Keys are encoded internal keys ordered by TimestampComparator; values are encoded value
// locations (empty for entries without a value). Implementations are thread-safe: they
// hold the tree's own reader-writer lock.

#include <cstdint>
#include <span>
#include <utility>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

using KeyValuePair = std::pair<Bytes, Bytes>;

class VersionedIndex {
 public:
  virtual ~VersionedIndex() = default;

  // The memtable flush's index update: every pair in order under the exclusive lock, then
  // one flush of the file. Failures are StorageError::BPlusTree carrying the tree's text.
  virtual Status insert_batch(std::span<const KeyValuePair> pairs) = 0;

  // Deletes every entry whose value is a value-log pointer naming a file id below
  // `threshold` (threshold 0 does nothing). Never fails: errors end the purge silently.
  virtual void purge_stale_pointers(std::uint32_t threshold) = 0;

  // Flushes the tree's file to stable storage (shutdown); StorageError::BPlusTree on failure.
  virtual Status sync() = 0;
};

}  // namespace mervik::kvstore
