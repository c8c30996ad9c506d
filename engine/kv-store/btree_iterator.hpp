#pragma once
// VersionedIndexIterator: walks the versioned index tree in key order (user key ascending,
// then timestamp descending under TimestampComparator) through the doubly linked leaves. A
// read source of the history view (see index_source.cpp for its bounded, resolving form).
//
// Positioning calls return the new valid flag or StorageError::BPlusTree with the tree
// error's text. `key` and `value` are borrowed until the next positioning call; calling
// them when not valid stops the process ("valid() should be true"). The iterator keeps the
// current leaf as a shared immutable node, so later changes to the tree do not alter it.
//
// The tree must not change while the iterator is used: BPlusTreeIndex::new_iterator hands
// one out holding the index's shared lock for the iterator's lifetime. One thread at a time.
// A damaged leaf chain (a loop, leaves out of order) is reported as corruption, never
// walked forever; empty leaves met in such a file are skipped.

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/internal_iterator.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class VersionedIndexIterator final : public InternalIterator {
 public:
  // `keep_alive` owns whatever `tree` lives in; `lock` is held until destruction.
  explicit VersionedIndexIterator(BPlusTree& tree, std::shared_lock<std::shared_mutex> lock = {},
                                  std::shared_ptr<const void> keep_alive = nullptr);

  // The first entry not less than `target` (an encoded internal key).
  Result<bool> seek(ByteView target) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;

  bool valid() const override {
    return !exhausted_ && leaf_ != nullptr && index_ < leaf_->keys.size();
  }
  ByteView key() const override;
  ByteView value() const override;
  // An owned copy of the stored value (value-log pointers are not followed).
  Result<Bytes> resolved_value() override;

 private:
  Result<const LeafNode*> load_leaf(std::uint64_t offset);
  // Stands on the first entry after / the last entry before the current leaf.
  Result<bool> step_to_next_leaf();
  Result<bool> step_to_prev_leaf();

  std::shared_ptr<const void> keep_alive_;
  std::shared_lock<std::shared_mutex> lock_;
  BPlusTree* tree_;
  NodeRef node_;  // owns *leaf_
  const LeafNode* leaf_ = nullptr;
  std::size_t index_ = 0;
  bool exhausted_ = false;
};

}  // namespace mervik::kvstore
