#include "engine/kv-store/btree_iterator.hpp"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "common/bug.hpp"

namespace mervik::kvstore {

namespace {

std::unexpected<StorageError> tree_error(const BPlusTreeError& e) {
  return std::unexpected(to_storage_error(e));
}

std::unexpected<StorageError> chain_damage(std::uint64_t offset) {
  return tree_error(BPlusTreeError::corruption(
      fmt::format("leaf chain out of order or looping at offset {}", offset)));
}

}  // namespace

VersionedIndexIterator::VersionedIndexIterator(BPlusTree& tree,
                                               std::shared_lock<std::shared_mutex> lock,
                                               std::shared_ptr<const void> keep_alive)
    : keep_alive_(std::move(keep_alive)), lock_(std::move(lock)), tree_(&tree) {}

Result<const LeafNode*> VersionedIndexIterator::load_leaf(std::uint64_t offset) {
  auto node = tree_->read_node(offset);
  if (!node) return tree_error(node.error());
  const auto* leaf = std::get_if<LeafNode>(node->get());
  if (!leaf) return tree_error(BPlusTreeError::invalid_node_type());
  node_ = std::move(*node);
  leaf_ = leaf;
  return leaf;
}

Result<bool> VersionedIndexIterator::seek(ByteView target) {
  exhausted_ = false;
  auto off = tree_->descend(target);
  if (!off) return tree_error(off.error());
  auto leaf = load_leaf(*off);
  if (!leaf) return std::unexpected(leaf.error());
  const auto& keys = (*leaf)->keys;
  const Comparator& cmp = tree_->comparator();
  index_ = static_cast<std::size_t>(
      std::lower_bound(keys.begin(), keys.end(), target,
                       [&cmp](const Bytes& k, ByteView t) { return cmp.compare(k, t) < 0; }) -
      keys.begin());
  if (index_ < keys.size()) return true;
  return step_to_next_leaf();
}

Result<bool> VersionedIndexIterator::seek_to_first() {
  exhausted_ = false;
  auto off = tree_->first_leaf();
  if (!off) return tree_error(off.error());
  auto leaf = load_leaf(*off);
  if (!leaf) return std::unexpected(leaf.error());
  index_ = 0;
  if (!(*leaf)->keys.empty()) return true;
  return step_to_next_leaf();
}

Result<bool> VersionedIndexIterator::seek_to_last() {
  exhausted_ = false;
  auto off = tree_->last_leaf();
  if (!off) return tree_error(off.error());
  auto leaf = load_leaf(*off);
  if (!leaf) return std::unexpected(leaf.error());
  if (!(*leaf)->keys.empty()) {
    index_ = (*leaf)->keys.size() - 1;
    return true;
  }
  index_ = 0;
  return step_to_prev_leaf();
}

Result<bool> VersionedIndexIterator::next() {
  if (exhausted_) return false;
  if (leaf_ == nullptr || index_ >= leaf_->keys.size()) return seek_to_first();
  if (++index_ < leaf_->keys.size()) return true;
  return step_to_next_leaf();
}

Result<bool> VersionedIndexIterator::prev() {
  if (exhausted_) return false;
  if (leaf_ == nullptr || index_ >= leaf_->keys.size()) return seek_to_last();
  if (index_ > 0) {
    --index_;
    return true;
  }
  return step_to_prev_leaf();
}

Result<bool> VersionedIndexIterator::step_to_next_leaf() {
  // Keys must rise from leaf to leaf; that also ends any loop in a damaged chain.
  NodeRef from = node_;
  const LeafNode* from_leaf = leaf_;
  const Bytes* boundary = from_leaf->keys.empty() ? nullptr : &from_leaf->keys.back();
  std::unordered_set<std::uint64_t> seen{from_leaf->offset};
  for (std::uint64_t off = from_leaf->next_leaf; off != 0;) {
    if (!seen.insert(off).second) return chain_damage(off);
    auto leaf = load_leaf(off);
    if (!leaf) return std::unexpected(leaf.error());
    if (!(*leaf)->keys.empty()) {
      if (boundary && tree_->comparator().compare((*leaf)->keys.front(), *boundary) <= 0) {
        return chain_damage(off);
      }
      index_ = 0;
      return true;
    }
    off = (*leaf)->next_leaf;
  }
  node_ = std::move(from);
  leaf_ = from_leaf;
  index_ = leaf_->keys.size();
  exhausted_ = true;
  return false;
}

Result<bool> VersionedIndexIterator::step_to_prev_leaf() {
  NodeRef from = node_;
  const LeafNode* from_leaf = leaf_;
  const Bytes* boundary = from_leaf->keys.empty() ? nullptr : &from_leaf->keys.front();
  std::unordered_set<std::uint64_t> seen{from_leaf->offset};
  for (std::uint64_t off = from_leaf->prev_leaf; off != 0;) {
    if (!seen.insert(off).second) return chain_damage(off);
    auto leaf = load_leaf(off);
    if (!leaf) return std::unexpected(leaf.error());
    if (!(*leaf)->keys.empty()) {
      if (boundary && tree_->comparator().compare((*leaf)->keys.back(), *boundary) >= 0) {
        return chain_damage(off);
      }
      index_ = (*leaf)->keys.size() - 1;
      return true;
    }
    off = (*leaf)->prev_leaf;
  }
  node_ = std::move(from);
  leaf_ = from_leaf;
  index_ = leaf_->keys.size();
  exhausted_ = true;
  return false;
}

ByteView VersionedIndexIterator::key() const {
  if (!valid()) quoms::common::bug("valid() should be true");
  return leaf_->keys[index_];
}

ByteView VersionedIndexIterator::value() const {
  if (!valid()) quoms::common::bug("valid() should be true");
  return leaf_->values[index_];
}

Result<Bytes> VersionedIndexIterator::resolved_value() {
  ByteView v = value();
  return Bytes(v.begin(), v.end());
}

}  // namespace mervik::kvstore
