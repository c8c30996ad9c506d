// Byte layouts of the versioned index file: local sizes, header, node and trunk pages, and
// decoders fed hostile bytes.
#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/kv-store/btree_page_codec.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {
namespace {

TEST(BTreeLocalSize, LeafAndInternalPayloads) {
  struct Case {
    std::uint64_t payload;
    std::uint64_t local;
  };
  for (auto [p, local] : {Case{996, 996}, Case{997, 486}, Case{1000, 486}, Case{4569, 486},
                          Case{5000, 917}, Case{5079, 996}}) {
    EXPECT_EQ(leaf_local_size(p), local) << p;
  }
  for (auto [k, local] : {Case{999, 999}, Case{1000, 488}, Case{4571, 488}, Case{5000, 917}}) {
    EXPECT_EQ(internal_local_size(k), local) << k;
  }
  EXPECT_FALSE(leaf_spills(996));
  EXPECT_TRUE(leaf_spills(997));
  EXPECT_FALSE(internal_spills(999));
  EXPECT_TRUE(internal_spills(1000));
  // 4,569 and 5,079 bytes spill exactly one full overflow page.
  EXPECT_EQ(4569 - leaf_local_size(4569), OVERFLOW_CAPACITY);
  EXPECT_EQ(5079 - leaf_local_size(5079), OVERFLOW_CAPACITY);
  EXPECT_EQ(leaf_cell_cost(16, 5063), 1012u);
  EXPECT_EQ(internal_key_cost(1000), 4u + 488 + 8);
}

TEST(BTreeHeader, EncodesBigEndianAndChecksMagicThenVersion) {
  TreeHeader h;
  h.root_offset = 0x3000;
  h.free_list_head = 0x5000;
  h.total_pages = 9;
  h.free_page_count = 3;
  Bytes page = encode_header_page(h);
  ASSERT_EQ(page.size(), PAGE_SIZE);
  EXPECT_EQ(std::string(page.begin(), page.begin() + 8), "BPTREE01");
  EXPECT_EQ(get_u32_be(page.data() + 8), 1u);
  EXPECT_EQ(get_u64_be(page.data() + 12), 0x3000u);
  EXPECT_EQ(get_u64_be(page.data() + 20), 0x5000u);
  EXPECT_EQ(get_u64_be(page.data() + 28), 9u);
  EXPECT_EQ(get_u64_be(page.data() + 36), 4096u);
  EXPECT_EQ(get_u32_be(page.data() + 44), 3u);
  EXPECT_TRUE(std::all_of(page.begin() + 48, page.end(), [](auto b) { return b == 0; }));
  auto back = decode_header(page);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, h);

  Bytes wrong_version = page;
  set_u32_be(wrong_version.data() + 8, 2);
  EXPECT_EQ(decode_header(wrong_version).error().text(),
            "Deserialization error: Unsupported version: 2");
  Bytes both_wrong = wrong_version;
  both_wrong[0] = 'X';
  EXPECT_EQ(decode_header(both_wrong).error().text(),
            "Deserialization error: Invalid magic number");
  EXPECT_EQ(decode_header(ByteView(page).first(5)).error().text(),
            "Deserialization error: Invalid magic number");
}

// A leaf page whose cells have the given (K, V) lengths; payload bytes stay zero.
void leaf_with_cells(Bytes& page, std::vector<std::pair<std::uint32_t, std::uint32_t>> cells) {
  page[0] = 1;
  set_u32_be(page.data() + 1, static_cast<std::uint32_t>(cells.size()));
  std::uint64_t p = 21;
  for (auto [k, v] : cells) {
    if (p + 4 <= PAGE_SIZE) set_u32_be(page.data() + p, k);
    if (p + 8 <= PAGE_SIZE) set_u32_be(page.data() + p + 4, v);
    p += 8 + k + v;
  }
}

OverflowChainReader no_chains() {
  return [](std::uint64_t, std::uint64_t) -> TreeResult<Bytes> {
    return tree_fail(BPlusTreeError::corruption("no chain expected"));
  };
}

TEST(BTreeNodeCodec, RoundTripsLeafInternalAndOverflowPages) {
  LeafNode leaf;
  leaf.keys = {to_bytes("key-aaaaaaaaaaaaaaaa"), to_bytes("key-bbbbbbbbbbbbbbbb")};
  leaf.values = {to_bytes("v1"), Bytes{}};
  leaf.next_leaf = 3 * PAGE_SIZE;
  leaf.prev_leaf = 2 * PAGE_SIZE;
  leaf.offset = PAGE_SIZE;
  auto page = encode_node(TreeNode(leaf));
  ASSERT_TRUE(page);
  EXPECT_EQ((*page)[0], 1);
  EXPECT_EQ(get_u32_be(page->data() + 1), 2u);
  EXPECT_EQ(get_u64_be(page->data() + 5), 3 * PAGE_SIZE);
  EXPECT_EQ(get_u64_be(page->data() + 13), 2 * PAGE_SIZE);
  EXPECT_EQ(get_u32_be(page->data() + 21), 20u);  // K
  EXPECT_EQ(get_u32_be(page->data() + 25), 2u);   // V
  auto back = decode_node(*page, PAGE_SIZE, no_chains());
  ASSERT_TRUE(back);
  const auto& l = std::get<LeafNode>(*back);
  EXPECT_EQ(l.keys, leaf.keys);
  EXPECT_EQ(l.values, leaf.values);
  EXPECT_EQ(l.next_leaf, leaf.next_leaf);
  EXPECT_EQ(l.prev_leaf, leaf.prev_leaf);

  InternalNode in;
  in.keys = {Bytes(1200, 'k')};
  in.key_overflow_pages = {7 * PAGE_SIZE};
  in.children = {PAGE_SIZE, 2 * PAGE_SIZE};
  in.offset = 5 * PAGE_SIZE;
  page = encode_node(TreeNode(in));
  ASSERT_TRUE(page);
  // kind, n, K, 488 local bytes, chain, child count, children
  EXPECT_EQ(get_u32_be(page->data() + 5), 1200u);
  EXPECT_EQ(get_u64_be(page->data() + 9 + 488), 7 * PAGE_SIZE);
  EXPECT_EQ(get_u32_be(page->data() + 9 + 488 + 8), 2u);
  std::uint64_t asked_first = 0, asked_len = 0;
  back = decode_node(*page, in.offset, [&](std::uint64_t first, std::uint64_t len) {
    asked_first = first;
    asked_len = len;
    return TreeResult<Bytes>(Bytes(len, 'k'));
  });
  ASSERT_TRUE(back);
  EXPECT_EQ(asked_first, 7 * PAGE_SIZE);
  EXPECT_EQ(asked_len, 1200u - 488);
  EXPECT_EQ(std::get<InternalNode>(*back).keys, in.keys);
  EXPECT_EQ(std::get<InternalNode>(*back).children, in.children);

  OverflowPage ov{Bytes(OVERFLOW_CAPACITY, 9), 4 * PAGE_SIZE, 3 * PAGE_SIZE};
  page = encode_node(TreeNode(ov));
  ASSERT_TRUE(page);
  back = decode_node(*page, ov.offset, no_chains());
  ASSERT_TRUE(back);
  EXPECT_EQ(std::get<OverflowPage>(*back).data, ov.data);
  EXPECT_EQ(std::get<OverflowPage>(*back).next_page, ov.next_page);
}

TEST(BTreeNodeCodec, OversizedNodesFailToEncode) {
  LeafNode leaf;
  // Four cells of 1,012 bytes and one of 4,097 − 21 − 4,048 = 28 bytes: 4,097 in all.
  for (int i = 0; i < 4; ++i) {
    leaf.keys.push_back(Bytes(16, static_cast<std::uint8_t>(i)));
    leaf.values.push_back(Bytes(5063, 1));
    leaf.cell_overflow_pages.push_back(9 * PAGE_SIZE);
  }
  leaf.keys.push_back(Bytes(16, 9));
  leaf.values.push_back(Bytes(4, 1));
  leaf.offset = PAGE_SIZE;
  ASSERT_EQ(leaf_size(leaf), 4097u);
  EXPECT_EQ(encode_node(TreeNode(leaf)).error().text(),
            "Serialization error: Leaf node requires 4097 bytes (max 4096)");
  InternalNode in;
  in.children.assign(600, PAGE_SIZE);
  in.keys.assign(599, Bytes(16, 1));
  EXPECT_EQ(encode_node(TreeNode(in)).error().text(),
            fmt::format("Serialization error: Internal node requires {} bytes (max 4096)",
                        internal_size(in)));
  OverflowPage ov{Bytes(OVERFLOW_CAPACITY + 1, 0), 0, PAGE_SIZE};
  EXPECT_EQ(encode_node(TreeNode(ov)).error().text(),
            "Serialization error: Overflow page data too large: 4097 bytes (max 4096)");
}

// Hostile pages: each is an error with its text, never a crash or a huge allocation.
TEST(BTreeNodeCodec, HostilePagesAreRejected) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> shape;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"all zeros (page past the end)", [](Bytes&) {},
       "Deserialization error: Invalid child count: got 0, expected 1"},
      {"unknown kind", [](Bytes& p) { p[0] = 7; }, "Invalid node type"},
      {"trunk where a node is expected", [](Bytes& p) { p[0] = 2; }, "Invalid node type"},
      {"overflow length 4084",
       [](Bytes& p) {
         p[0] = 3;
         set_u32_be(p.data() + 9, 4084);
       },
       "Deserialization error: Invalid overflow data length: 4084"},
      {"leaf claiming 4 billion cells",
       [](Bytes& p) {
         p[0] = 1;
         set_u32_be(p.data() + 1, 0xFFFFFFFF);
       },
       "Deserialization error: Truncated key length"},
      {"leaf cell longer than the page",
       [](Bytes& p) {
         leaf_with_cells(p, {{500, 496}, {500, 496}, {500, 496}, {500, 496}, {500, 496}});
       },
       "Deserialization error: Calculated bytes on page 996 exceeds available buffer size 51"},
      {"spilled cell without room for its chain link",
       [](Bytes& p) {
         // The fifth cell starts at 3,600: its 486 local bytes end at 4,094.
         leaf_with_cells(p, {{500, 496}, {500, 496}, {500, 496}, {16, 543}, {16, 981}});
       },
       "Deserialization error: Buffer too small for cell overflow pointer"},
      {"truncated value length",
       [](Bytes& p) {
         // Five cells end at 4,090: the sixth has room for its key length only.
         leaf_with_cells(p, {{500, 496}, {500, 496}, {500, 496}, {500, 496}, {16, 29}, {0, 0}});
       },
       "Deserialization error: Truncated value length"},
      {"internal key length past the page",
       [](Bytes& p) {
         set_u32_be(p.data() + 1, 5);
         for (int i = 0; i < 5; ++i) set_u32_be(p.data() + 5 + i * 1003, 999);
       },
       "Deserialization error: Calculated bytes on page 999 exceeds available buffer size 75"},
      {"spilled internal key without room for its chain link",
       [](Bytes& p) {
         // Keys of 999, 999, 999 and 80 bytes leave 998; 5,073 bytes keep 990 local bytes.
         set_u32_be(p.data() + 1, 5);
         for (int i = 0; i < 3; ++i) set_u32_be(p.data() + 5 + i * 1003, 999);
         set_u32_be(p.data() + 3014, 80);
         set_u32_be(p.data() + 3098, 5073);
       },
       "Deserialization error: Buffer too small for overflow pointer"},
      {"internal child count mismatch",
       [](Bytes& p) {
         set_u32_be(p.data() + 1, 1);
         set_u32_be(p.data() + 5, 16);
         set_u32_be(p.data() + 25, 3);
       },
       "Deserialization error: Invalid child count: got 3, expected 2"},
      {"internal claiming 4 billion keys", [](Bytes& p) { set_u32_be(p.data() + 1, 0xFFFFFFFF); },
       "Deserialization error: Truncated key length"},
  };
  for (const auto& c : cases) {
    Bytes page(PAGE_SIZE, 0);
    c.shape(page);
    auto node = decode_node(page, PAGE_SIZE, no_chains());
    ASSERT_FALSE(node) << c.name;
    EXPECT_EQ(node.error().text(), c.text) << c.name;
  }
}

TEST(BTreeNodeCodec, SpilledPayloadMustRebuildToItsLength) {
  LeafNode leaf;
  leaf.keys = {Bytes(20, 'k')};
  leaf.values = {Bytes(2000, 'v')};
  leaf.cell_overflow_pages = {3 * PAGE_SIZE};
  leaf.offset = PAGE_SIZE;
  auto page = encode_node(TreeNode(leaf));
  ASSERT_TRUE(page);
  auto node = decode_node(*page, PAGE_SIZE, [](std::uint64_t, std::uint64_t len) {
    return TreeResult<Bytes>(Bytes(len - 1, 'v'));
  });
  ASSERT_FALSE(node);
  EXPECT_EQ(node.error().text(),
            "Deserialization error: Reconstructed cell size 2019 doesn't match expected 2020");
}

TEST(BTreeTrunkCodec, RoundTripAndLimits) {
  TrunkPage t{{7, 9}, 0, 5 * PAGE_SIZE, 2};
  auto page = encode_trunk_page(t);
  ASSERT_TRUE(page);
  EXPECT_EQ((*page)[0], 2);
  EXPECT_EQ(get_u32_be(page->data() + 9), 2u);
  EXPECT_EQ(get_u32_be(page->data() + 13), 7u);
  auto back = decode_trunk_page(*page, t.offset);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->free_pages, t.free_pages);
  EXPECT_EQ(back->count, 2u);

  set_u32_be(page->data() + 9, 1021);
  EXPECT_EQ(decode_trunk_page(*page, t.offset).error().text(),
            "Deserialization error: Invalid number of free pages in trunk: 1021 (max 1020)");
  (*page)[0] = 1;
  EXPECT_EQ(decode_trunk_page(*page, t.offset).error().text(),
            "Deserialization error: Not a trunk page");
  TrunkPage full{std::vector<std::uint32_t>(1021, 3), 0, PAGE_SIZE, 1021};
  EXPECT_EQ(encode_trunk_page(full).error().text(), "Serialization error: Trunk page overflow");
}

}  // namespace
}  // namespace mervik::kvstore
