#pragma once
// Byte layouts of the versioned index file's pages. All integers big-endian, nothing
// aligned, every page written whole (zero-padded to PAGE_SIZE).
//
//   header  magic "BPTREE01" | version u32 | root u64 | free-list head u64 | total pages u64
//           | initial leaf u64 | free page count u32                         (48 bytes)
//   internal 0 | n u32 | n × (K u32, local key bytes, [chain u64 if K ≥ 1000])
//           | child count u32 (= n + 1) | children u64…
//   leaf    1 | n u32 | next u64 | prev u64 | n × (K u32, V u32, local payload bytes,
//           [chain u64 if K + V > 996])
//   trunk   2 | next trunk u64 | count u32 (≤ 1020) | page numbers u32…
//   overflow 3 | next page u64 | length u32 (≤ 4083) | data
//
// Decoders take untrusted bytes: every count and length is checked against the page before
// use, and nothing is allocated from a count alone.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/kv-store/btree_error.hpp"
#include "engine/kv-store/btree_node.hpp"
#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t TREE_HEADER_SIZE = 48;
inline constexpr std::array<std::uint8_t, 8> TREE_MAGIC = {'B', 'P', 'T', 'R', 'E', 'E', '0', '1'};
inline constexpr std::uint32_t TREE_VERSION = 1;

struct TreeHeader {
  std::array<std::uint8_t, 8> magic = TREE_MAGIC;
  std::uint32_t version = TREE_VERSION;
  std::uint64_t root_offset = PAGE_SIZE;
  std::uint64_t free_list_head = 0;
  std::uint64_t total_pages = 2;
  std::uint64_t initial_leaf_offset = PAGE_SIZE;
  std::uint32_t free_page_count = 0;

  bool operator==(const TreeHeader&) const = default;
};

// The whole header page.
Bytes encode_header_page(const TreeHeader& header);
// From the first 48 bytes: "Invalid magic number", then "Unsupported version: N".
TreeResult<TreeHeader> decode_header(ByteView bytes);

// Reads `expected` bytes of the overflow chain starting at `first` (see
// BPlusTree::read_overflow_chain).
using OverflowChainReader =
    std::function<TreeResult<Bytes>(std::uint64_t first, std::uint64_t expected)>;

// Decodes a node page (PAGE_SIZE bytes) read at `offset`; spilled payloads are completed
// through `read_chain`. Kind 2 (trunk) and unknown kinds are InvalidNodeType.
TreeResult<TreeNode> decode_node(ByteView page, std::uint64_t offset,
                                 const OverflowChainReader& read_chain);

// Encodes a node into a whole page. Every spilled entry must have its chain recorded.
// More than PAGE_SIZE bytes is Serialization ("Leaf node requires N bytes (max 4096)", …).
TreeResult<Bytes> encode_node(const TreeNode& node);
// The size test of encode_node alone, so callers can fail before writing anything.
TreeStatus check_node_fits(const TreeNode& node);

TreeResult<TrunkPage> decode_trunk_page(ByteView page, std::uint64_t offset);
TreeResult<Bytes> encode_trunk_page(const TrunkPage& trunk);

}  // namespace mervik::kvstore
