#pragma once
// What the store needs of the versioned index (the B+tree file "index.bpt"): the memtable
// flush feeds it, the value-log cleanup purges it, shutdown syncs it and the history view
// reads it, whatever implements the tree.
//
// Keys are encoded internal keys ordered by TimestampComparator; values are encoded value
// locations (empty for entries without a value). Implementations are thread-safe: they
// hold the tree's own reader-writer lock.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/internal_iterator.hpp"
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

  // An unbounded iterator over every entry, values in stored form. It holds the index's
  // shared lock while it lives: the thread that holds one must not change the index.
  virtual std::unique_ptr<InternalIterator> new_iterator() = 0;
};

}  // namespace mervik::kvstore
