#include "engine/kv-store/btree_page_codec.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/bug.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

namespace {

TreeResult<TreeNode> decode_leaf(ByteView page, std::uint64_t offset,
                                 const OverflowChainReader& read_chain) {
  LeafNode leaf;
  leaf.offset = offset;
  const std::uint32_t n = get_u32_be(page.data() + 1);
  leaf.next_leaf = get_u64_be(page.data() + 5);
  leaf.prev_leaf = get_u64_be(page.data() + 13);
  std::uint64_t p = LEAF_HEADER_SIZE;
  // Each cell takes at least 8 bytes, so the page bounds the loop whatever n claims.
  for (std::uint32_t i = 0; i < n; ++i) {
    if (p > PAGE_SIZE - 4)
      return tree_fail(BPlusTreeError::deserialization("Truncated key length"));
    if (p > PAGE_SIZE - 8) {
      return tree_fail(BPlusTreeError::deserialization("Truncated value length"));
    }
    const std::uint64_t k = get_u32_be(page.data() + p);
    const std::uint64_t v = get_u32_be(page.data() + p + 4);
    const std::uint64_t payload = k + v;
    const std::uint64_t local = leaf_local_size(payload);
    if (p + 8 + local > PAGE_SIZE) {
      return tree_fail(BPlusTreeError::deserialization(
          fmt::format("Calculated bytes on page {} exceeds available buffer size {}", local,
                      PAGE_SIZE - 8 - p)));
    }
    const auto* local_begin = page.data() + p + 8;
    Bytes cell(local_begin, local_begin + local);
    std::uint64_t chain = 0;
    if (leaf_spills(payload)) {
      if (p + 8 + local > PAGE_SIZE - 8) {
        return tree_fail(
            BPlusTreeError::deserialization("Buffer too small for cell overflow pointer"));
      }
      chain = get_u64_be(local_begin + local);
      auto rest = read_chain(chain, payload - local);
      if (!rest) return tree_fail(std::move(rest.error()));
      append(cell, *rest);
      if (cell.size() != payload) {
        return tree_fail(BPlusTreeError::deserialization(fmt::format(
            "Reconstructed cell size {} doesn't match expected {}", cell.size(), payload)));
      }
      p += 8 + local + 8;
    } else {
      p += 8 + local;
    }
    leaf.keys.emplace_back(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(k));
    leaf.values.emplace_back(cell.begin() + static_cast<std::ptrdiff_t>(k), cell.end());
    leaf.cell_overflow_pages.push_back(chain);
  }
  return TreeResult<TreeNode>(std::in_place, std::in_place_type<LeafNode>, std::move(leaf));
}

TreeResult<TreeNode> decode_internal(ByteView page, std::uint64_t offset,
                                     const OverflowChainReader& read_chain) {
  InternalNode node;
  node.offset = offset;
  const std::uint32_t n = get_u32_be(page.data() + 1);
  std::uint64_t pos = 5;
  std::uint64_t left = PAGE_SIZE - pos;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (left < 4) return tree_fail(BPlusTreeError::deserialization("Truncated key length"));
    const std::uint64_t k = get_u32_be(page.data() + pos);
    const std::uint64_t local = internal_local_size(k);
    if (left - 4 < local) {
      return tree_fail(BPlusTreeError::deserialization(fmt::format(
          "Calculated bytes on page {} exceeds available buffer size {}", local, left - 4)));
    }
    pos += 4;
    left -= 4;
    Bytes key(page.data() + pos, page.data() + pos + local);
    pos += local;
    left -= local;
    std::uint64_t chain = 0;
    if (internal_spills(k)) {
      if (left < 8) {
        return tree_fail(BPlusTreeError::deserialization("Buffer too small for overflow pointer"));
      }
      chain = get_u64_be(page.data() + pos);
      pos += 8;
      left -= 8;
      auto rest = read_chain(chain, k - local);
      if (!rest) return tree_fail(std::move(rest.error()));
      append(key, *rest);
      if (key.size() != k) {
        return tree_fail(BPlusTreeError::deserialization(
            fmt::format("Reconstructed key size {} doesn't match expected {}", key.size(), k)));
      }
    }
    node.keys.push_back(std::move(key));
    node.key_overflow_pages.push_back(chain);
  }
  if (left < 4) return tree_fail(BPlusTreeError::deserialization("Truncated child count"));
  const std::uint64_t count = get_u32_be(page.data() + pos);
  pos += 4;
  left -= 4;
  if (count != std::uint64_t{n} + 1) {
    return tree_fail(BPlusTreeError::deserialization(
        fmt::format("Invalid child count: got {}, expected {}", count, std::uint64_t{n} + 1)));
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    if (left < 8) {
      return tree_fail(BPlusTreeError::deserialization("Buffer too small for child pointer"));
    }
    node.children.push_back(get_u64_be(page.data() + pos));
    pos += 8;
    left -= 8;
  }
  return TreeResult<TreeNode>(std::in_place, std::in_place_type<InternalNode>, std::move(node));
}

TreeResult<TreeNode> decode_overflow(ByteView page, std::uint64_t offset) {
  OverflowPage ov;
  ov.offset = offset;
  ov.next_page = get_u64_be(page.data() + 1);
  const std::uint32_t len = get_u32_be(page.data() + 9);
  if (len > OVERFLOW_CAPACITY) {
    return tree_fail(
        BPlusTreeError::deserialization(fmt::format("Invalid overflow data length: {}", len)));
  }
  ov.data.assign(page.data() + OVERFLOW_HEADER_SIZE, page.data() + OVERFLOW_HEADER_SIZE + len);
  return TreeResult<TreeNode>(std::in_place, std::in_place_type<OverflowPage>, std::move(ov));
}

void pad_page(Bytes& out) {
  out.resize(PAGE_SIZE, 0);
}

Bytes encode_leaf(const LeafNode& leaf) {
  Bytes out;
  out.reserve(PAGE_SIZE);
  out.push_back(static_cast<std::uint8_t>(PageKind::Leaf));
  put_u32_be(out, static_cast<std::uint32_t>(leaf.keys.size()));
  put_u64_be(out, leaf.next_leaf);
  put_u64_be(out, leaf.prev_leaf);
  for (std::size_t i = 0; i < leaf.keys.size(); ++i) {
    const Bytes& key = leaf.keys[i];
    const Bytes& value = leaf.values[i];
    const std::uint64_t payload = key.size() + value.size();
    put_u32_be(out, static_cast<std::uint32_t>(key.size()));
    put_u32_be(out, static_cast<std::uint32_t>(value.size()));
    const std::uint64_t local = leaf_local_size(payload);
    const std::uint64_t from_key = std::min<std::uint64_t>(local, key.size());
    out.insert(out.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(from_key));
    out.insert(out.end(), value.begin(),
               value.begin() + static_cast<std::ptrdiff_t>(local - from_key));
    if (leaf_spills(payload)) {
      const std::uint64_t chain = leaf.cell_chain(i);
      if (chain == 0) quoms::common::bug("BUG: spilled leaf cell encoded without its chain");
      put_u64_be(out, chain);
    }
  }
  return out;
}

Bytes encode_internal(const InternalNode& node) {
  Bytes out;
  out.reserve(PAGE_SIZE);
  out.push_back(static_cast<std::uint8_t>(PageKind::Internal));
  put_u32_be(out, static_cast<std::uint32_t>(node.keys.size()));
  for (std::size_t i = 0; i < node.keys.size(); ++i) {
    const Bytes& key = node.keys[i];
    put_u32_be(out, static_cast<std::uint32_t>(key.size()));
    const std::uint64_t local = internal_local_size(key.size());
    out.insert(out.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(local));
    if (internal_spills(key.size())) {
      const std::uint64_t chain = node.key_chain(i);
      if (chain == 0) quoms::common::bug("BUG: spilled internal key encoded without its chain");
      put_u64_be(out, chain);
    }
  }
  put_u32_be(out, static_cast<std::uint32_t>(node.children.size()));
  for (std::uint64_t child : node.children) put_u64_be(out, child);
  return out;
}

Bytes encode_overflow(const OverflowPage& ov) {
  Bytes out;
  out.reserve(PAGE_SIZE);
  out.push_back(static_cast<std::uint8_t>(PageKind::Overflow));
  put_u64_be(out, ov.next_page);
  put_u32_be(out, static_cast<std::uint32_t>(ov.data.size()));
  append(out, ov.data);
  return out;
}

}  // namespace

Bytes encode_header_page(const TreeHeader& h) {
  Bytes out(h.magic.begin(), h.magic.end());
  out.reserve(PAGE_SIZE);
  put_u32_be(out, h.version);
  put_u64_be(out, h.root_offset);
  put_u64_be(out, h.free_list_head);
  put_u64_be(out, h.total_pages);
  put_u64_be(out, h.initial_leaf_offset);
  put_u32_be(out, h.free_page_count);
  pad_page(out);
  return out;
}

TreeResult<TreeHeader> decode_header(ByteView bytes) {
  std::array<std::uint8_t, TREE_HEADER_SIZE> buf{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), buf.size()), buf.begin());
  TreeHeader h;
  std::copy_n(buf.begin(), 8, h.magic.begin());
  if (h.magic != TREE_MAGIC)
    return tree_fail(BPlusTreeError::deserialization("Invalid magic number"));
  h.version = get_u32_be(buf.data() + 8);
  if (h.version != TREE_VERSION) {
    return tree_fail(
        BPlusTreeError::deserialization(fmt::format("Unsupported version: {}", h.version)));
  }
  h.root_offset = get_u64_be(buf.data() + 12);
  h.free_list_head = get_u64_be(buf.data() + 20);
  h.total_pages = get_u64_be(buf.data() + 28);
  h.initial_leaf_offset = get_u64_be(buf.data() + 36);
  h.free_page_count = get_u32_be(buf.data() + 44);
  return h;
}

TreeResult<TreeNode> decode_node(ByteView page, std::uint64_t offset,
                                 const OverflowChainReader& read_chain) {
  if (page.size() != PAGE_SIZE) quoms::common::bug("BUG: node page of the wrong size");
  switch (page[0]) {
    case static_cast<std::uint8_t>(PageKind::Internal):
      return decode_internal(page, offset, read_chain);
    case static_cast<std::uint8_t>(PageKind::Leaf):
      return decode_leaf(page, offset, read_chain);
    case static_cast<std::uint8_t>(PageKind::Overflow):
      return decode_overflow(page, offset);
    default:
      return tree_fail(BPlusTreeError::invalid_node_type());
  }
}

TreeStatus check_node_fits(const TreeNode& node) {
  const std::uint64_t size = encoded_size(node);
  if (size <= PAGE_SIZE) return {};
  if (std::holds_alternative<OverflowPage>(node)) {
    return tree_fail(BPlusTreeError::serialization(
        fmt::format("Overflow page data too large: {} bytes (max {})", size, PAGE_SIZE)));
  }
  const char* what = std::holds_alternative<LeafNode>(node) ? "Leaf" : "Internal";
  return tree_fail(BPlusTreeError::serialization(
      fmt::format("{} node requires {} bytes (max {})", what, size, PAGE_SIZE)));
}

TreeResult<Bytes> encode_node(const TreeNode& node) {
  if (auto fits = check_node_fits(node); !fits) return tree_fail(std::move(fits.error()));
  struct {
    Bytes operator()(const InternalNode& n) const { return encode_internal(n); }
    Bytes operator()(const LeafNode& n) const { return encode_leaf(n); }
    Bytes operator()(const OverflowPage& n) const { return encode_overflow(n); }
  } visitor;
  Bytes out = std::visit(visitor, node);
  pad_page(out);
  return out;
}

TreeResult<TrunkPage> decode_trunk_page(ByteView page, std::uint64_t offset) {
  if (page.size() != PAGE_SIZE) quoms::common::bug("BUG: trunk page of the wrong size");
  if (page[0] != static_cast<std::uint8_t>(PageKind::Trunk)) {
    return tree_fail(BPlusTreeError::deserialization("Not a trunk page"));
  }
  TrunkPage trunk;
  trunk.offset = offset;
  trunk.next_trunk = get_u64_be(page.data() + 1);
  trunk.count = get_u32_be(page.data() + 9);
  if (trunk.count > TRUNK_CAPACITY) {
    return tree_fail(BPlusTreeError::deserialization(fmt::format(
        "Invalid number of free pages in trunk: {} (max {})", trunk.count, TRUNK_CAPACITY)));
  }
  trunk.free_pages.reserve(trunk.count);
  for (std::uint32_t i = 0; i < trunk.count; ++i) {
    trunk.free_pages.push_back(get_u32_be(page.data() + 13 + 4 * i));
  }
  return trunk;
}

TreeResult<Bytes> encode_trunk_page(const TrunkPage& trunk) {
  if (trunk.free_pages.size() > TRUNK_CAPACITY) {
    return tree_fail(BPlusTreeError::serialization("Trunk page overflow"));
  }
  Bytes out;
  out.reserve(PAGE_SIZE);
  out.push_back(static_cast<std::uint8_t>(PageKind::Trunk));
  put_u64_be(out, trunk.next_trunk);
  put_u32_be(out, static_cast<std::uint32_t>(trunk.free_pages.size()));
  for (std::uint32_t page_no : trunk.free_pages) put_u32_be(out, page_no);
  pad_page(out);
  return out;
}

}  // namespace mervik::kvstore
