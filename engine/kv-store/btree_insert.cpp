// Insertion: leaf insert, leaf and internal splits, root growth, and the deferred work
// shared with deletion.
//
// Write order of a split: the new right page first, then the parents up to the topmost
// change, and only then the nodes that gave their upper half away (top-down). Until the
// trimmed halves are written every entry is still reachable through the old pages, so a
// crash or a failed write in between loses nothing.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/kv-store/btree.hpp"

namespace mervik::kvstore {

namespace {

BPlusTreeError consistency(std::string_view text) {
  return BPlusTreeError::corruption(std::string(text));
}

std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
  return a > b ? a - b : b - a;
}

}  // namespace

TreeStatus BPlusTree::insert(ByteView key, ByteView value) {
  pending_writes_.clear();
  pending_frees_.clear();
  return finish_operation(insert_impl(key, value));
}

TreeStatus BPlusTree::insert_batch(std::span<const KeyValuePair> pairs) {
  for (const auto& [key, value] : pairs) {
    if (auto st = insert(key, value); !st) return st;
  }
  return flush_file();
}

TreeStatus BPlusTree::write_deferred() {
  while (!pending_writes_.empty()) {
    TreeNode node = std::move(pending_writes_.back());
    pending_writes_.pop_back();
    if (auto st = write_node(std::move(node)); !st) return st;
  }
  return {};
}

TreeStatus BPlusTree::finish_operation(TreeStatus status) {
  if (status) status = write_deferred();
  if (!status) {
    // Whatever was not freed stays allocated: a leak, never a page in two places.
    pending_writes_.clear();
    pending_frees_.clear();
    return status;
  }
  std::vector<PendingFree> frees = std::move(pending_frees_);
  pending_frees_.clear();
  for (const PendingFree& f : frees) {
    TreeStatus st;
    switch (f.what) {
      case PendingFree::What::Chain:
        st = free_overflow_chain(f.offset, f.chain_len);
        break;
      case PendingFree::What::Page:
        st = free_page(f.offset);
        break;
      case PendingFree::What::Node:
        st = free_node_pages(f.offset);
        break;
    }
    if (!st) return st;
  }
  return {};
}

TreeStatus BPlusTree::insert_impl(ByteView key, ByteView value) {
  if (key.size() < kMinKeySize) {
    return tree_fail(BPlusTreeError::serialization(
        fmt::format("Key of {} bytes is shorter than {} bytes", key.size(), kMinKeySize)));
  }
  constexpr std::uint64_t kMaxLen = std::numeric_limits<std::uint32_t>::max();
  if (key.size() > kMaxLen || value.size() > kMaxLen) {
    return tree_fail(BPlusTreeError::serialization(
        fmt::format("Entry too large: key {} bytes, value {} bytes", key.size(), value.size())));
  }
  std::vector<PathEntry> path;
  auto leaf_off = descend_with_path(key, &path);
  if (!leaf_off) return tree_fail(std::move(leaf_off.error()));
  auto leaf_read = read_leaf_node(*leaf_off);
  if (!leaf_read) return tree_fail(std::move(leaf_read.error()));
  LeafNode leaf = std::move(*leaf_read);
  leaf.cell_overflow_pages.resize(leaf.keys.size(), 0);

  // The fit test counts the new cell in full even when it replaces one.
  const bool fits = leaf_size(leaf) + leaf_cell_cost(key.size(), value.size()) <= PAGE_SIZE;

  const auto it =
      std::lower_bound(leaf.keys.begin(), leaf.keys.end(), key,
                       [this](const Bytes& k, ByteView target) { return compare(k, target) < 0; });
  const auto pos = static_cast<std::size_t>(it - leaf.keys.begin());
  if (it != leaf.keys.end() && compare(*it, key) == 0) {
    const std::uint64_t old_payload = leaf.keys[pos].size() + leaf.values[pos].size();
    // The old chain goes once the leaf no longer refers to it on disk.
    defer_chain_free(leaf.cell_overflow_pages[pos], old_payload - leaf_local_size(old_payload));
    leaf.values[pos].assign(value.begin(), value.end());
    leaf.cell_overflow_pages[pos] = 0;
  } else {
    leaf.keys.insert(leaf.keys.begin() + static_cast<std::ptrdiff_t>(pos),
                     Bytes(key.begin(), key.end()));
    leaf.values.insert(leaf.values.begin() + static_cast<std::ptrdiff_t>(pos),
                       Bytes(value.begin(), value.end()));
    leaf.cell_overflow_pages.insert(
        leaf.cell_overflow_pages.begin() + static_cast<std::ptrdiff_t>(pos), 0);
  }
  if (fits) return write_node(TreeNode(std::move(leaf)));
  return split_leaf(std::move(leaf), path);
}

TreeStatus BPlusTree::split_leaf(LeafNode leaf, const std::vector<PathEntry>& path) {
  const std::size_t n = leaf.keys.size();
  std::vector<std::uint64_t> prefix(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    prefix[i + 1] = prefix[i] + leaf_cell_cost(leaf.keys[i].size(), leaf.values[i].size());
  }
  const std::uint64_t total = prefix[n];
  constexpr std::uint64_t kHalfLimit = PAGE_SIZE - LEAF_HEADER_SIZE;
  std::size_t best = 0;
  std::uint64_t best_gap = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t k = 1; k < n; ++k) {
    if (prefix[k] > kHalfLimit || total - prefix[k] > kHalfLimit) continue;
    const std::uint64_t gap = distance(2 * prefix[k], total);
    if (gap < best_gap) {
      best_gap = gap;
      best = k;
    }
  }
  if (best == 0) {
    return tree_fail(
        consistency("BUG: No valid split point found. This indicates max_local is too large."));
  }

  auto right_page = allocate_page();
  if (!right_page) return tree_fail(std::move(right_page.error()));
  const auto k = static_cast<std::ptrdiff_t>(best);
  LeafNode right;
  right.keys.assign(std::make_move_iterator(leaf.keys.begin() + k),
                    std::make_move_iterator(leaf.keys.end()));
  right.values.assign(std::make_move_iterator(leaf.values.begin() + k),
                      std::make_move_iterator(leaf.values.end()));
  right.cell_overflow_pages.assign(leaf.cell_overflow_pages.begin() + k,
                                   leaf.cell_overflow_pages.end());
  right.next_leaf = leaf.next_leaf;
  right.prev_leaf = leaf.offset;
  right.offset = *right_page;
  leaf.keys.resize(best);
  leaf.values.resize(best);
  leaf.cell_overflow_pages.resize(best);
  const std::uint64_t old_next = leaf.next_leaf;
  leaf.next_leaf = *right_page;
  Bytes separator = right.keys.front();

  if (auto st = write_node(TreeNode(std::move(right))); !st) return st;
  defer_write(TreeNode(std::move(leaf)));
  if (auto st = handle_splits(path, std::move(separator), 0, *right_page); !st) return st;
  if (auto st = write_deferred(); !st) return st;
  if (old_next != 0) {
    auto next = read_node(old_next);
    if (!next) return tree_fail(std::move(next.error()));
    if (const auto* next_leaf = std::get_if<LeafNode>(next->get())) {
      LeafNode updated = *next_leaf;
      updated.prev_leaf = *right_page;
      return write_node(TreeNode(std::move(updated)));
    }
  }
  return {};
}

TreeStatus BPlusTree::handle_splits(const std::vector<PathEntry>& path, Bytes separator,
                                    std::uint64_t separator_chain, std::uint64_t right_page) {
  for (std::size_t level = path.size(); level-- > 0;) {
    auto read = read_internal_node(path[level].offset);
    if (!read) return tree_fail(std::move(read.error()));
    InternalNode node = std::move(*read);
    node.key_overflow_pages.resize(node.keys.size(), 0);
    const bool fits = internal_size(node) + internal_key_cost(separator.size()) + 8 <= PAGE_SIZE;

    // insert_into_internal: before the first key not less than the separator.
    std::size_t i = 0;
    while (i < node.keys.size() && compare(node.keys[i], separator) < 0) ++i;
    // That must be just after the child that split; anything else means unordered keys.
    if (i != path[level].child_index) {
      return tree_fail(BPlusTreeError::corruption(
          fmt::format("separators out of order in internal node at offset {}", node.offset)));
    }
    node.keys.insert(node.keys.begin() + static_cast<std::ptrdiff_t>(i), std::move(separator));
    node.key_overflow_pages.insert(node.key_overflow_pages.begin() + static_cast<std::ptrdiff_t>(i),
                                   separator_chain);
    node.children.insert(node.children.begin() + static_cast<std::ptrdiff_t>(i) + 1, right_page);
    if (fits) return write_node(TreeNode(std::move(node)));

    auto promoted = split_internal(node);
    if (!promoted) return tree_fail(std::move(promoted.error()));
    separator = std::move(promoted->key);
    separator_chain = promoted->chain;
    right_page = promoted->right_page;
  }
  return grow_root(std::move(separator), separator_chain, right_page);
}

TreeResult<BPlusTree::Promoted> BPlusTree::split_internal(InternalNode& node) {
  const std::size_t n = node.keys.size();
  if (n < 2) return tree_fail(consistency("Need at least 2 keys to split internal node"));
  std::vector<std::uint64_t> prefix(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i)
    prefix[i + 1] = prefix[i] + internal_key_cost(node.keys[i].size());
  const std::uint64_t total = prefix[n];
  std::size_t best = 0;
  std::uint64_t best_gap = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t p = 1; p < n; ++p) {
    const std::uint64_t left = 17 + prefix[p] + 8 * p;
    const std::uint64_t right = INTERNAL_FIXED_SIZE + (total - prefix[p + 1]) + 8 * (n - p);
    if (left > PAGE_SIZE || right > PAGE_SIZE) continue;
    const std::uint64_t gap = distance(left, right);
    if (gap < best_gap) {
      best_gap = gap;
      best = p;
    }
  }
  if (best == 0) return tree_fail(consistency("BUG: No valid internal split point found"));

  auto right_page = allocate_page();
  if (!right_page) return tree_fail(std::move(right_page.error()));
  const auto p = static_cast<std::ptrdiff_t>(best);
  Promoted promoted{std::move(node.keys[best]), node.key_overflow_pages[best], *right_page};
  InternalNode right;
  right.keys.assign(std::make_move_iterator(node.keys.begin() + p + 1),
                    std::make_move_iterator(node.keys.end()));
  right.key_overflow_pages.assign(node.key_overflow_pages.begin() + p + 1,
                                  node.key_overflow_pages.end());
  right.children.assign(node.children.begin() + p + 1, node.children.end());
  right.offset = *right_page;
  node.keys.resize(best);
  node.key_overflow_pages.resize(best);
  node.children.resize(best + 1);

  if (auto st = write_node(TreeNode(std::move(right))); !st)
    return tree_fail(std::move(st.error()));
  defer_write(TreeNode(std::move(node)));
  return promoted;
}

TreeStatus BPlusTree::grow_root(Bytes separator, std::uint64_t separator_chain,
                                std::uint64_t right_page) {
  auto page = allocate_page();
  if (!page) return tree_fail(std::move(page.error()));
  InternalNode root;
  root.keys.push_back(std::move(separator));
  root.key_overflow_pages.push_back(separator_chain);
  root.children = {header_.root_offset, right_page};
  root.offset = *page;
  // The root page is complete before the header names it.
  if (auto st = write_node(TreeNode(std::move(root))); !st) return st;
  header_.root_offset = *page;
  return write_header();
}

}  // namespace mervik::kvstore
