#pragma once
// BPlusTreeIndex: the store's versioned index, a BPlusTree on "index.bpt" kept behind one
// reader-writer lock. The flush's batch insert and the purge's deletions take it
// exclusively; lookups, the purge's scan and iterators share it. Tree errors reach callers
// as StorageError::BPlusTree carrying the tree error's text.
//
// An iterator holds the shared lock for its whole life: a thread must drop its iterators
// before it changes the index.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/btree_iterator.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/versioned_index.hpp"

namespace mervik::kvstore {

class BPlusTreeIndex final : public VersionedIndex,
                             public std::enable_shared_from_this<BPlusTreeIndex> {
 public:
  // Deletions of one exclusive hold of the lock during a purge.
  static constexpr std::size_t kPurgeBatch = 100;

  // Opens or creates "index.bpt" in `dir`, ordered by TimestampComparator unless another
  // comparator is given. `env` must outlive the index.
  static Result<std::shared_ptr<BPlusTreeIndex>> open(EnvRef env, const std::string& dir,
                                                      ComparatorRef comparator = nullptr);

  Status insert_batch(std::span<const KeyValuePair> pairs) override;
  // Deletes, in batches of kPurgeBatch, every entry whose value-log pointer names a file
  // below `threshold`, then flushes the file so the purge is durable before the caller
  // retires those value-log files. Errors end the purge and are logged, never returned.
  void purge_stale_pointers(std::uint32_t threshold) override;
  Status sync() override;

  std::unique_ptr<InternalIterator> new_iterator() override;

  Result<std::optional<Bytes>> get(ByteView key);

 private:
  explicit BPlusTreeIndex(std::unique_ptr<BPlusTree> tree) : tree_(std::move(tree)) {}

  std::shared_mutex mu_;
  std::unique_ptr<BPlusTree> tree_;
};

}  // namespace mervik::kvstore
