#pragma once
// The versioned index tree's page geometry and decoded node model.
//
// Every page is PAGE_SIZE bytes at offset page number × PAGE_SIZE; page 0 is the header, so
// a link field of 0 means "no page". A payload too long for its page keeps `local` bytes in
// the page and the rest in a chain of overflow pages (local-size rule below). Decoded nodes
// hold keys and values whole; `*_overflow_pages` record, per spilled entry, the first page
// of its chain (0 or a missing position: none recorded yet, `write_node` writes one).

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

inline constexpr std::uint64_t PAGE_SIZE = 4096;
inline constexpr std::uint64_t OVERFLOW_CAPACITY = PAGE_SIZE - 13;  // 4,083
inline constexpr std::uint64_t TRUNK_CAPACITY = 1020;
inline constexpr std::uint64_t LEAF_MAX_LOCAL = 996;
inline constexpr std::uint64_t LEAF_MIN_LOCAL = 486;
inline constexpr std::uint64_t INTERNAL_MAX_LOCAL = 999;
inline constexpr std::uint64_t INTERNAL_MIN_LOCAL = 488;
inline constexpr std::uint64_t MIN_FILL_PERCENT = 35;
inline constexpr std::uint64_t LEAF_HEADER_SIZE = 21;
inline constexpr std::uint64_t INTERNAL_FIXED_SIZE = 9;  // kind, key count, child count
inline constexpr std::uint64_t OVERFLOW_HEADER_SIZE = 13;

enum class PageKind : std::uint8_t { Internal = 0, Leaf = 1, Trunk = 2, Overflow = 3 };

// Local bytes of a leaf payload (key + value) of `p` bytes, and whether it spills.
std::uint64_t leaf_local_size(std::uint64_t p);
inline bool leaf_spills(std::uint64_t p) {
  return p > LEAF_MAX_LOCAL;
}
// Local bytes of an internal key of `k` bytes, and whether it spills.
std::uint64_t internal_local_size(std::uint64_t k);
inline bool internal_spills(std::uint64_t k) {
  return k > INTERNAL_MAX_LOCAL;
}

// Encoded cost of one leaf cell / one internal key (length fields, local bytes, chain link).
std::uint64_t leaf_cell_cost(std::uint64_t key_len, std::uint64_t value_len);
std::uint64_t internal_key_cost(std::uint64_t key_len);

struct InternalNode {
  std::vector<Bytes> keys;
  std::vector<std::uint64_t> key_overflow_pages;
  std::vector<std::uint64_t> children;
  std::uint64_t offset = 0;

  std::uint64_t key_chain(std::size_t i) const {
    return i < key_overflow_pages.size() ? key_overflow_pages[i] : 0;
  }
};

struct LeafNode {
  std::vector<Bytes> keys;
  std::vector<Bytes> values;
  std::vector<std::uint64_t> cell_overflow_pages;
  std::uint64_t next_leaf = 0;
  std::uint64_t prev_leaf = 0;
  std::uint64_t offset = 0;

  std::uint64_t cell_chain(std::size_t i) const {
    return i < cell_overflow_pages.size() ? cell_overflow_pages[i] : 0;
  }
};

struct OverflowPage {
  Bytes data;
  std::uint64_t next_page = 0;
  std::uint64_t offset = 0;
};

using TreeNode = std::variant<InternalNode, LeafNode, OverflowPage>;
// Cached nodes are immutable and shared; a reader's node outlives its cache entry.
using NodeRef = std::shared_ptr<const TreeNode>;

// A free-list trunk page: up to TRUNK_CAPACITY free page numbers (not offsets).
struct TrunkPage {
  std::vector<std::uint32_t> free_pages;
  std::uint64_t next_trunk = 0;
  std::uint64_t offset = 0;
  std::uint32_t count = 0;  // always free_pages.size()
};

// Encoded sizes (the fit tests and the cache weight).
std::uint64_t leaf_size(const LeafNode& node);
std::uint64_t internal_size(const InternalNode& node);
std::uint64_t encoded_size(const TreeNode& node);
std::uint64_t node_offset(const TreeNode& node);

// Below MIN_FILL_PERCENT of a page.
inline bool is_underfull(std::uint64_t size) {
  return size * 100 < PAGE_SIZE * MIN_FILL_PERCENT;
}

}  // namespace mervik::kvstore
