#include "engine/kv-store/btree_node.hpp"

namespace mervik::kvstore {

std::uint64_t leaf_local_size(std::uint64_t p) {
  if (p <= LEAF_MAX_LOCAL) return p;
  const std::uint64_t m = (p - LEAF_MIN_LOCAL) % OVERFLOW_CAPACITY;
  // Grow the prefix to take the odd part so the chain's last page stays full.
  return LEAF_MIN_LOCAL + m <= LEAF_MAX_LOCAL ? LEAF_MIN_LOCAL + m : LEAF_MIN_LOCAL;
}

std::uint64_t internal_local_size(std::uint64_t k) {
  if (k <= INTERNAL_MAX_LOCAL) return k;
  const std::uint64_t m = (k - INTERNAL_MIN_LOCAL) % OVERFLOW_CAPACITY;
  return INTERNAL_MIN_LOCAL + m <= INTERNAL_MAX_LOCAL ? INTERNAL_MIN_LOCAL + m : INTERNAL_MIN_LOCAL;
}

std::uint64_t leaf_cell_cost(std::uint64_t key_len, std::uint64_t value_len) {
  const std::uint64_t p = key_len + value_len;
  return 8 + leaf_local_size(p) + (leaf_spills(p) ? 8 : 0);
}

std::uint64_t internal_key_cost(std::uint64_t key_len) {
  return 4 + internal_local_size(key_len) + (internal_spills(key_len) ? 8 : 0);
}

std::uint64_t leaf_size(const LeafNode& node) {
  std::uint64_t size = LEAF_HEADER_SIZE;
  for (std::size_t i = 0; i < node.keys.size(); ++i) {
    size += leaf_cell_cost(node.keys[i].size(), i < node.values.size() ? node.values[i].size() : 0);
  }
  return size;
}

std::uint64_t internal_size(const InternalNode& node) {
  std::uint64_t size = INTERNAL_FIXED_SIZE + 8 * node.children.size();
  for (const auto& k : node.keys) size += internal_key_cost(k.size());
  return size;
}

std::uint64_t encoded_size(const TreeNode& node) {
  struct {
    std::uint64_t operator()(const InternalNode& n) const { return internal_size(n); }
    std::uint64_t operator()(const LeafNode& n) const { return leaf_size(n); }
    std::uint64_t operator()(const OverflowPage& n) const {
      return OVERFLOW_HEADER_SIZE + n.data.size();
    }
  } visitor;
  return std::visit(visitor, node);
}

std::uint64_t node_offset(const TreeNode& node) {
  return std::visit([](const auto& n) { return n.offset; }, node);
}

}  // namespace mervik::kvstore
