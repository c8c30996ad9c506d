// Descents and read-only walks of the tree.
#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/value_location.hpp"

namespace mervik::kvstore {

namespace {

BPlusTreeError too_deep(std::uint64_t root) {
  return BPlusTreeError::corruption(
      fmt::format("tree below root {} is deeper than {} levels", root, BPlusTree::kMaxDepth));
}

}  // namespace

TreeResult<std::uint64_t> BPlusTree::descend_with_path(ByteView key, std::vector<PathEntry>* path) {
  std::uint64_t off = header_.root_offset;
  for (std::size_t depth = 0; depth <= kMaxDepth; ++depth) {
    auto node = read_node(off);
    if (!node) return tree_fail(std::move(node.error()));
    if (std::holds_alternative<LeafNode>(**node)) return off;
    const auto* internal = std::get_if<InternalNode>(node->get());
    if (!internal) return tree_fail(BPlusTreeError::unexpected_overflow_page(off));
    // The number of keys not greater than `key`: equal keys go right.
    const auto it =
        std::upper_bound(internal->keys.begin(), internal->keys.end(), key,
                         [this](ByteView k, const Bytes& sep) { return compare(k, sep) < 0; });
    const auto index = static_cast<std::size_t>(it - internal->keys.begin());
    if (path) path->push_back({off, index});
    off = internal->children[index];
  }
  return tree_fail(too_deep(header_.root_offset));
}

TreeResult<std::uint64_t> BPlusTree::descend(ByteView key) {
  return descend_with_path(key, nullptr);
}

TreeResult<std::uint64_t> BPlusTree::edge_leaf(bool last) {
  std::uint64_t off = header_.root_offset;
  for (std::size_t depth = 0; depth <= kMaxDepth; ++depth) {
    auto node = read_node(off);
    if (!node) return tree_fail(std::move(node.error()));
    if (std::holds_alternative<LeafNode>(**node)) return off;
    const auto* internal = std::get_if<InternalNode>(node->get());
    if (!internal) return tree_fail(BPlusTreeError::unexpected_overflow_page(off));
    if (internal->children.empty()) return tree_fail(BPlusTreeError::invalid_node_type());
    off = last ? internal->children.back() : internal->children.front();
  }
  return tree_fail(too_deep(header_.root_offset));
}

TreeResult<std::uint64_t> BPlusTree::first_leaf() {
  return edge_leaf(false);
}
TreeResult<std::uint64_t> BPlusTree::last_leaf() {
  return edge_leaf(true);
}

TreeResult<std::optional<Bytes>> BPlusTree::get(ByteView key) {
  auto leaf_off = descend(key);
  if (!leaf_off) return tree_fail(std::move(leaf_off.error()));
  auto node = read_node(*leaf_off);
  if (!node) return tree_fail(std::move(node.error()));
  const auto& leaf = std::get<LeafNode>(**node);
  const auto it =
      std::lower_bound(leaf.keys.begin(), leaf.keys.end(), key,
                       [this](const Bytes& k, ByteView target) { return compare(k, target) < 0; });
  if (it == leaf.keys.end() || compare(*it, key) != 0) return std::optional<Bytes>();
  return std::optional<Bytes>(leaf.values[static_cast<std::size_t>(it - leaf.keys.begin())]);
}

TreeResult<std::vector<Bytes>> BPlusTree::collect_stale_keys(std::uint32_t threshold) {
  std::vector<Bytes> stale;
  auto first = first_leaf();
  if (!first) return tree_fail(std::move(first.error()));
  std::unordered_set<std::uint64_t> seen;
  for (std::uint64_t off = *first; off != 0;) {
    if (!seen.insert(off).second) {
      return tree_fail(
          BPlusTreeError::corruption(fmt::format("leaf chain loops back to offset {}", off)));
    }
    auto leaf = read_leaf_node(off);
    if (!leaf) return tree_fail(std::move(leaf.error()));
    for (std::size_t i = 0; i < leaf->keys.size(); ++i) {
      auto location = ValueLocation::decode(leaf->values[i]);
      if (!location || !location->is_pointer()) continue;
      // A pointer of the wrong size is skipped, not purged.
      if (location->value.size() != ValuePointer::kEncodedSize) continue;
      if (get_u32_be(location->value.data() + 1) < threshold) stale.push_back(leaf->keys[i]);
    }
    off = leaf->next_leaf;
  }
  return stale;
}

}  // namespace mervik::kvstore
