#pragma once
// Helpers of the versioned index tree's tests: key building and a full structural check of
// a tree file (order, separators, leaf links, and that every page is used exactly once).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore::btree_test {

inline Bytes ikey(std::string_view user, std::uint64_t ts, std::uint64_t seq = 1) {
  Bytes out;
  encode_internal_key(out, as_bytes(user), make_trailer(seq, 1), ts);
  return out;
}

inline Bytes filled(std::size_t n, std::uint8_t seed) {
  Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7);
  return out;
}

struct KeyLess {
  bool operator()(const Bytes& a, const Bytes& b) const {
    return timestamp_comparator()->compare(a, b) < 0;
  }
};
using Model = std::map<Bytes, Bytes, KeyLess>;

// Walks the whole file. Returns "" when sound, else what is wrong.
class TreeChecker {
 public:
  explicit TreeChecker(BPlusTree& tree) : tree_(tree) {}

  std::string check() {
    const auto& h = tree_.header();
    owner_.assign(h.total_pages, "");
    std::string err = walk(h.root_offset, nullptr, nullptr, 0);
    if (!err.empty()) return err;
    for (std::size_t i = 0; i + 1 < leaves_.size(); ++i) {
      if (leaves_[i].next_leaf != leaves_[i + 1].offset)
        return fmt::format("leaf {} next {} != {}", leaves_[i].offset, leaves_[i].next_leaf,
                           leaves_[i + 1].offset);
      if (leaves_[i + 1].prev_leaf != leaves_[i].offset)
        return fmt::format("leaf {} prev wrong", leaves_[i + 1].offset);
    }
    if (leaves_.front().prev_leaf != 0 || leaves_.back().next_leaf != 0) return "leaf chain ends";
    std::uint64_t listed = 0;
    for (std::uint64_t t = h.free_list_head; t != 0;) {
      if (auto e = claim(t, "trunk"); !e.empty()) return e;
      auto trunk = tree_.read_trunk_page(t);
      if (!trunk) return trunk.error().text();
      for (auto p : trunk->free_pages) {
        if (auto e = claim(p * PAGE_SIZE, "free"); !e.empty()) return e;
      }
      listed += trunk->count;
      t = trunk->next_trunk;
    }
    if (listed != h.free_page_count)
      return fmt::format("free count {} but {} listed", h.free_page_count, listed);
    for (std::uint64_t p = 1; p < owner_.size(); ++p) {
      if (owner_[p].empty()) return fmt::format("page {} leaked", p);
    }
    return "";
  }

  const std::vector<LeafNode>& leaves() const { return leaves_; }
  std::size_t depth() const { return leaf_depth_ ? *leaf_depth_ : 0; }
  std::size_t spilled_separators() const { return spilled_separators_; }

 private:
  std::string claim(std::uint64_t offset, const char* what) {
    const std::uint64_t p = offset / PAGE_SIZE;
    if (offset % PAGE_SIZE != 0 || p == 0 || p >= owner_.size())
      return fmt::format("{} page offset {} out of file", what, offset);
    if (!owner_[p].empty()) return fmt::format("page {} is both {} and {}", p, owner_[p], what);
    owner_[p] = what;
    return "";
  }

  std::string claim_chain(std::uint64_t first) {
    for (std::uint64_t off = first; off != 0;) {
      if (auto e = claim(off, "overflow"); !e.empty()) return e;
      auto n = tree_.read_node(off);
      if (!n) return n.error().text();
      off = std::get<OverflowPage>(**n).next_page;
    }
    return "";
  }

  int cmp(const Bytes& a, const Bytes& b) { return tree_.comparator().compare(a, b); }

  std::string walk(std::uint64_t off, const Bytes* lo, const Bytes* hi, std::size_t depth) {
    if (auto e = claim(off, "node"); !e.empty()) return e;
    auto n = tree_.read_node(off);
    if (!n) return n.error().text();
    if (const auto* leaf = std::get_if<LeafNode>(n->get())) {
      if (leaf_depth_ && *leaf_depth_ != depth) return "leaves at different depths";
      leaf_depth_ = depth;
      for (std::size_t i = 0; i < leaf->keys.size(); ++i) {
        if (i > 0 && cmp(leaf->keys[i - 1], leaf->keys[i]) >= 0) return "leaf keys unsorted";
        if (lo && cmp(leaf->keys[i], *lo) < 0) return fmt::format("leaf {} key below range", off);
        if (hi && cmp(leaf->keys[i], *hi) >= 0) return fmt::format("leaf {} key above range", off);
        const std::uint64_t payload = leaf->keys[i].size() + leaf->values[i].size();
        if (leaf_spills(payload) != (leaf->cell_chain(i) != 0)) return "cell chain mismatch";
        if (auto e = claim_chain(leaf->cell_chain(i)); !e.empty()) return e;
      }
      leaves_.push_back(*leaf);
      return "";
    }
    const auto& node = std::get<InternalNode>(**n);
    if (node.children.size() != node.keys.size() + 1) return "child count";
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
      if (i > 0 && cmp(node.keys[i - 1], node.keys[i]) >= 0) return "separators unsorted";
      if (lo && cmp(node.keys[i], *lo) < 0) return "separator below range";
      if (hi && cmp(node.keys[i], *hi) >= 0) return "separator above range";
      if (internal_spills(node.keys[i].size()) != (node.key_chain(i) != 0)) return "key chain";
      if (node.key_chain(i) != 0) ++spilled_separators_;
      if (auto e = claim_chain(node.key_chain(i)); !e.empty()) return e;
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const Bytes* clo = i == 0 ? lo : &node.keys[i - 1];
      const Bytes* chi = i == node.keys.size() ? hi : &node.keys[i];
      if (auto e = walk(node.children[i], clo, chi, depth + 1); !e.empty()) return e;
    }
    return "";
  }

  BPlusTree& tree_;
  std::vector<std::string> owner_;
  std::vector<LeafNode> leaves_;
  std::optional<std::size_t> leaf_depth_;
  std::size_t spilled_separators_ = 0;
};

inline std::string check_tree(BPlusTree& tree) {
  return TreeChecker(tree).check();
}

// Every entry of the tree in leaf order.
inline Model tree_contents(BPlusTree& tree) {
  TreeChecker checker(tree);
  Model out;
  if (!checker.check().empty()) return out;
  for (const auto& leaf : checker.leaves())
    for (std::size_t i = 0; i < leaf.keys.size(); ++i) out.emplace(leaf.keys[i], leaf.values[i]);
  return out;
}

}  // namespace mervik::kvstore::btree_test
