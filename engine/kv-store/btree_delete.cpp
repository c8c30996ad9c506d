// Deletion: leaf removal, redistribution between siblings, merges and root shrink.
//
// Write order: a node that receives entries is written before its parent, and a node that
// gives entries away only after its parent, so every entry stays reachable from the root
// whatever subset of the writes reaches the disk. Pages are freed after the writes that
// drop the last reference to them (finish_operation).
#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/kv-store/btree.hpp"

namespace mervik::kvstore {

namespace {

std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
  return a > b ? a - b : b - a;
}

bool may_lend(std::uint64_t size) {
  return !is_underfull(size);
}

std::uint64_t cell_cost(const LeafNode& leaf, std::size_t i) {
  return leaf_cell_cost(leaf.keys[i].size(), leaf.values[i].size());
}

std::uint64_t spilled_part(std::uint64_t payload, bool leaf) {
  return payload - (leaf ? leaf_local_size(payload) : internal_local_size(payload));
}

// Parent size once keys[i] is replaced by a key of `len` bytes.
std::uint64_t size_with_replaced_key(const InternalNode& parent, std::size_t i, std::uint64_t len) {
  return internal_size(parent) - internal_key_cost(parent.keys[i].size()) + internal_key_cost(len);
}

// Both nodes and the separator between them fit in one page.
bool can_merge_internal(const InternalNode& left, const InternalNode& right, const Bytes& sep) {
  const std::uint64_t size = INTERNAL_FIXED_SIZE + (internal_size(left) - INTERNAL_FIXED_SIZE) +
                             (internal_size(right) - INTERNAL_FIXED_SIZE) +
                             internal_key_cost(sep.size());
  return size <= PAGE_SIZE;
}

void normalize(LeafNode& n) {
  n.cell_overflow_pages.resize(n.keys.size(), 0);
}
void normalize(InternalNode& n) {
  n.key_overflow_pages.resize(n.keys.size(), 0);
}

template <typename V>
void erase_at(V& v, std::size_t i) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

TreeStatus BPlusTree::delete_key(ByteView key) {
  pending_writes_.clear();
  pending_frees_.clear();
  return finish_operation(delete_impl(key));
}

TreeStatus BPlusTree::delete_impl(ByteView key) {
  std::vector<PathEntry> path;
  auto leaf_off = descend_with_path(key, &path);
  if (!leaf_off) return tree_fail(std::move(leaf_off.error()));
  auto leaf_read = read_leaf_node(*leaf_off);
  if (!leaf_read) return tree_fail(std::move(leaf_read.error()));
  LeafNode leaf = std::move(*leaf_read);
  normalize(leaf);
  const auto it =
      std::lower_bound(leaf.keys.begin(), leaf.keys.end(), key,
                       [this](const Bytes& k, ByteView target) { return compare(k, target) < 0; });
  if (it == leaf.keys.end() || compare(*it, key) != 0) return {};
  const auto pos = static_cast<std::size_t>(it - leaf.keys.begin());
  const std::uint64_t payload = leaf.keys[pos].size() + leaf.values[pos].size();
  defer_chain_free(leaf.cell_overflow_pages[pos], spilled_part(payload, true));
  erase_at(leaf.keys, pos);
  erase_at(leaf.values, pos);
  erase_at(leaf.cell_overflow_pages, pos);
  const bool underfull = is_underfull(leaf_size(leaf));
  if (auto st = write_node(TreeNode(std::move(leaf))); !st) return st;

  if (underfull) {
    while (!path.empty()) {
      const PathEntry entry = path.back();
      path.pop_back();
      auto parent_read = read_internal_node(entry.offset);
      if (!parent_read) return tree_fail(std::move(parent_read.error()));
      InternalNode parent = std::move(*parent_read);
      normalize(parent);
      if (entry.child_index >= parent.children.size()) {
        return tree_fail(BPlusTreeError::corruption(
            fmt::format("child index {} outside internal node at offset {}", entry.child_index,
                        parent.offset)));
      }
      const std::uint64_t child_off = parent.children[entry.child_index];
      auto child = read_node(child_off);
      if (!child) return tree_fail(std::move(child.error()));
      if (std::holds_alternative<OverflowPage>(**child)) {
        return tree_fail(BPlusTreeError::unexpected_overflow_page(child_off));
      }
      const bool child_is_internal = std::holds_alternative<InternalNode>(**child);
      if (!is_underfull(encoded_size(**child))) break;
      if (auto st = handle_underflow(parent, entry.child_index, child_is_internal); !st) return st;
      if (auto st = write_node(TreeNode(std::move(parent))); !st) return st;
      // Siblings that gave entries up go after the parent that no longer routes to them.
      if (auto st = write_deferred(); !st) return st;
    }
  }
  return shrink_root();
}

TreeStatus BPlusTree::shrink_root() {
  const std::uint64_t old_root = header_.root_offset;
  auto root = read_node(old_root);
  if (!root) return tree_fail(std::move(root.error()));
  if (std::holds_alternative<OverflowPage>(**root)) {
    return tree_fail(BPlusTreeError::root_is_overflow_page(old_root));
  }
  const auto* internal = std::get_if<InternalNode>(root->get());
  if (!internal || !internal->keys.empty() || internal->children.size() != 1) return {};
  header_.root_offset = internal->children.front();
  if (auto st = write_header(); !st) return st;
  defer_node_free(old_root);
  return {};
}

TreeStatus BPlusTree::handle_underflow(InternalNode& parent, std::size_t c,
                                       bool child_is_internal) {
  const std::size_t count = parent.children.size();
  if (c == 0 && count == 1) return {};
  NodeRef left;
  NodeRef right;
  if (c > 0) {
    auto n = read_node(parent.children[c - 1]);
    if (!n) return tree_fail(std::move(n.error()));
    left = *n;
  }
  if (c + 1 < count) {
    auto n = read_node(parent.children[c + 1]);
    if (!n) return tree_fail(std::move(n.error()));
    right = *n;
  }
  auto child_ref = read_node(parent.children[c]);
  if (!child_ref) return tree_fail(std::move(child_ref.error()));

  if (!child_is_internal) {
    const auto* child = std::get_if<LeafNode>(child_ref->get());
    if (!child) return tree_fail(BPlusTreeError::invalid_node_type());
    const auto* l = left ? std::get_if<LeafNode>(left.get()) : nullptr;
    const auto* r = right ? std::get_if<LeafNode>(right.get()) : nullptr;
    if (l && !l->keys.empty() && may_lend(leaf_size(*l))) {
      return take_from_left(parent, c, *l, *child);
    }
    if (r && !r->keys.empty() && may_lend(leaf_size(*r))) {
      return take_from_right(parent, c, *child, *r);
    }
    if (left) {
      if (!l) return tree_fail(BPlusTreeError::invalid_node_type());
      return merge_leaves(parent, c - 1, c, *l, *child);
    }
    if (!r) return tree_fail(BPlusTreeError::invalid_node_type());
    return merge_leaves(parent, c, c + 1, *child, *r);
  }

  const auto* child = std::get_if<InternalNode>(child_ref->get());
  if (!child) return tree_fail(BPlusTreeError::invalid_node_type());
  const auto* l = left ? std::get_if<InternalNode>(left.get()) : nullptr;
  const auto* r = right ? std::get_if<InternalNode>(right.get()) : nullptr;
  if (l && may_lend(internal_size(*l))) return take_from_left_internal(parent, c, *l, *child);
  if (r && may_lend(internal_size(*r))) return take_from_right_internal(parent, c, *child, *r);
  if (left) {
    if (!l) return tree_fail(BPlusTreeError::invalid_node_type());
    if (!can_merge_internal(*l, *child, parent.keys[c - 1])) return {};
    InternalNode ln = *l;
    normalize(ln);
    return merge_internal_nodes(parent, c - 1, c, std::move(ln), *child);
  }
  if (!r) return tree_fail(BPlusTreeError::invalid_node_type());
  if (!can_merge_internal(*child, *r, parent.keys[c])) return {};
  InternalNode cn = *child;
  normalize(cn);
  return merge_internal_nodes(parent, c, c + 1, std::move(cn), *r);
}

TreeStatus BPlusTree::take_from_left(InternalNode& parent, std::size_t c, LeafNode left,
                                     LeafNode child) {
  if (left.keys.empty()) {
    return tree_fail(BPlusTreeError::serialization(
        "Left leaf node is unexpectedly empty during redistribution"));
  }
  normalize(left);
  normalize(child);
  const std::size_t last = left.keys.size() - 1;
  const std::uint64_t m = cell_cost(left, last);
  const std::uint64_t left_size = leaf_size(left);
  const std::uint64_t child_size = leaf_size(child);
  if (left_size - m > PAGE_SIZE || child_size + m > PAGE_SIZE) return {};
  if (size_with_replaced_key(parent, c - 1, left.keys[last].size()) > PAGE_SIZE) return {};
  if (distance(child_size + m, left_size - m) >= distance(child_size, left_size)) return {};

  child.keys.insert(child.keys.begin(), std::move(left.keys[last]));
  child.values.insert(child.values.begin(), std::move(left.values[last]));
  child.cell_overflow_pages.insert(child.cell_overflow_pages.begin(),
                                   left.cell_overflow_pages[last]);
  left.keys.pop_back();
  left.values.pop_back();
  left.cell_overflow_pages.pop_back();
  const Bytes& old_sep = parent.keys[c - 1];
  defer_chain_free(parent.key_overflow_pages[c - 1], spilled_part(old_sep.size(), false));
  parent.keys[c - 1] = child.keys.front();
  parent.key_overflow_pages[c - 1] = 0;

  if (auto st = write_node(TreeNode(std::move(child))); !st) return st;
  defer_write(TreeNode(std::move(left)));
  return {};
}

TreeStatus BPlusTree::take_from_right(InternalNode& parent, std::size_t c, LeafNode child,
                                      LeafNode right) {
  if (right.keys.empty()) {
    return tree_fail(BPlusTreeError::serialization(
        "Right leaf node is unexpectedly empty during redistribution"));
  }
  // Emptying the right leaf would leave no key to separate it from the child.
  if (right.keys.size() < 2) return {};
  normalize(child);
  normalize(right);
  const std::uint64_t m = cell_cost(right, 0);
  const std::uint64_t right_size = leaf_size(right);
  const std::uint64_t child_size = leaf_size(child);
  if (child_size + m > PAGE_SIZE || right_size - m > PAGE_SIZE) return {};
  if (size_with_replaced_key(parent, c, right.keys[1].size()) > PAGE_SIZE) return {};
  if (distance(right_size - m, child_size + m) >= distance(right_size, child_size)) return {};

  child.keys.push_back(std::move(right.keys.front()));
  child.values.push_back(std::move(right.values.front()));
  child.cell_overflow_pages.push_back(right.cell_overflow_pages.front());
  erase_at(right.keys, 0);
  erase_at(right.values, 0);
  erase_at(right.cell_overflow_pages, 0);
  if (child.keys.empty()) {
    return tree_fail(BPlusTreeError::corruption(
        "take_from_right: left node should have at least one key after taking from right"));
  }
  const Bytes& old_sep = parent.keys[c];
  defer_chain_free(parent.key_overflow_pages[c], spilled_part(old_sep.size(), false));
  parent.keys[c] = right.keys.front();
  parent.key_overflow_pages[c] = 0;

  if (auto st = write_node(TreeNode(std::move(child))); !st) return st;
  defer_write(TreeNode(std::move(right)));
  return {};
}

TreeStatus BPlusTree::take_from_left_internal(InternalNode& parent, std::size_t c,
                                              InternalNode left, InternalNode child) {
  if (left.keys.empty()) {
    return tree_fail(BPlusTreeError::serialization(
        "Left internal node is unexpectedly empty during redistribution"));
  }
  normalize(left);
  normalize(child);
  const std::size_t last = left.keys.size() - 1;
  const std::uint64_t mk = internal_key_cost(left.keys[last].size());
  const std::uint64_t sk = internal_key_cost(parent.keys[c - 1].size());
  const std::uint64_t left_size = internal_size(left);
  const std::uint64_t child_size = internal_size(child);
  if (left_size - mk - 8 > PAGE_SIZE || child_size + sk + 8 > PAGE_SIZE) return {};
  if (size_with_replaced_key(parent, c - 1, left.keys[last].size()) > PAGE_SIZE) return {};
  if (distance(child_size + sk + 8, left_size - mk - 8) >= distance(child_size, left_size)) {
    return {};
  }

  child.keys.insert(child.keys.begin(), std::move(parent.keys[c - 1]));
  child.key_overflow_pages.insert(child.key_overflow_pages.begin(),
                                  parent.key_overflow_pages[c - 1]);
  child.children.insert(child.children.begin(), left.children.back());
  parent.keys[c - 1] = std::move(left.keys[last]);
  parent.key_overflow_pages[c - 1] = left.key_overflow_pages[last];
  left.keys.pop_back();
  left.key_overflow_pages.pop_back();
  left.children.pop_back();

  if (auto st = write_node(TreeNode(std::move(child))); !st) return st;
  defer_write(TreeNode(std::move(left)));
  return {};
}

TreeStatus BPlusTree::take_from_right_internal(InternalNode& parent, std::size_t c,
                                               InternalNode child, InternalNode right) {
  if (right.keys.empty()) {
    return tree_fail(BPlusTreeError::serialization(
        "Right internal node is unexpectedly empty during redistribution"));
  }
  normalize(child);
  normalize(right);
  const std::uint64_t rk = internal_key_cost(right.keys.front().size());
  const std::uint64_t sk = internal_key_cost(parent.keys[c].size());
  const std::uint64_t right_size = internal_size(right);
  const std::uint64_t child_size = internal_size(child);
  if (child_size + sk + 8 > PAGE_SIZE || right_size - rk - 8 > PAGE_SIZE) return {};
  if (size_with_replaced_key(parent, c, right.keys.front().size()) > PAGE_SIZE) return {};
  if (distance(right_size - rk - 8, child_size + sk + 8) >= distance(child_size, right_size)) {
    return {};
  }

  child.keys.push_back(std::move(parent.keys[c]));
  child.key_overflow_pages.push_back(parent.key_overflow_pages[c]);
  child.children.push_back(right.children.front());
  parent.keys[c] = std::move(right.keys.front());
  parent.key_overflow_pages[c] = right.key_overflow_pages.front();
  erase_at(right.keys, 0);
  erase_at(right.key_overflow_pages, 0);
  erase_at(right.children, 0);

  if (auto st = write_node(TreeNode(std::move(child))); !st) return st;
  defer_write(TreeNode(std::move(right)));
  return {};
}

TreeStatus BPlusTree::merge_leaves(InternalNode& parent, std::size_t s, std::size_t r,
                                   LeafNode left, const LeafNode& right) {
  const std::uint64_t merged = LEAF_HEADER_SIZE + (leaf_size(left) - LEAF_HEADER_SIZE) +
                               (leaf_size(right) - LEAF_HEADER_SIZE);
  if (merged > PAGE_SIZE) return {};
  normalize(left);
  defer_chain_free(parent.key_overflow_pages[s], spilled_part(parent.keys[s].size(), false));
  erase_at(parent.keys, s);
  erase_at(parent.key_overflow_pages, s);
  erase_at(parent.children, r);

  // The right leaf's chains move with its cells and now belong to the left leaf.
  for (std::size_t i = 0; i < right.keys.size(); ++i) {
    left.keys.push_back(right.keys[i]);
    left.values.push_back(right.values[i]);
    left.cell_overflow_pages.push_back(right.cell_chain(i));
  }
  left.next_leaf = right.next_leaf;
  const std::uint64_t left_off = left.offset;
  const std::uint64_t next_off = left.next_leaf;
  if (auto st = write_node(TreeNode(std::move(left))); !st) return st;
  if (next_off != 0) {
    auto next = read_node(next_off);
    if (!next) return tree_fail(std::move(next.error()));
    if (const auto* next_leaf = std::get_if<LeafNode>(next->get())) {
      LeafNode updated = *next_leaf;
      updated.prev_leaf = left_off;
      if (auto st = write_node(TreeNode(std::move(updated))); !st) return st;
    }
  }
  defer_page_free(right.offset);
  return {};
}

TreeStatus BPlusTree::merge_internal_nodes(InternalNode& parent, std::size_t s, std::size_t r,
                                           InternalNode left, const InternalNode& right) {
  left.keys.push_back(std::move(parent.keys[s]));
  left.key_overflow_pages.push_back(parent.key_overflow_pages[s]);
  erase_at(parent.keys, s);
  erase_at(parent.key_overflow_pages, s);
  for (std::size_t i = 0; i < right.keys.size(); ++i) {
    left.keys.push_back(right.keys[i]);
    left.key_overflow_pages.push_back(right.key_chain(i));
  }
  left.children.insert(left.children.end(), right.children.begin(), right.children.end());
  erase_at(parent.children, r);
  if (auto st = write_node(TreeNode(std::move(left))); !st) return st;
  defer_page_free(right.offset);
  return {};
}

}  // namespace mervik::kvstore
