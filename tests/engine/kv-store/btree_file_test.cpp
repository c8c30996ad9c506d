// The versioned index file: creation, opening, page allocation, the free list and overflow
// chains, through the in-memory file system.
#include <gtest/gtest.h>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "tests/engine/kv-store/btree_test_support.hpp"

namespace mervik::kvstore {
namespace {

using btree_test::check_tree;
using btree_test::filled;

class BTreeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env_->create_dir_all("db")); }

  std::unique_ptr<BPlusTree> open() {
    auto t = BPlusTree::open(env_, "db", timestamp_comparator());
    EXPECT_TRUE(t) << t.error().text();
    return t ? std::move(*t) : nullptr;
  }
  TreeResult<std::unique_ptr<BPlusTree>> try_open() {
    return BPlusTree::open(env_, "db", timestamp_comparator());
  }
  Bytes file() { return *env_->contents("db/index.bpt"); }
  void set_file(const Bytes& b) { ASSERT_TRUE(env_->set_contents("db/index.bpt", b)); }

  std::shared_ptr<FaultInjectionEnv> env_ = std::make_shared<FaultInjectionEnv>();
};

TEST_F(BTreeFileTest, NewFileIsHeaderAndEmptyRootLeaf) {
  auto tree = open();
  Bytes f = file();
  ASSERT_EQ(f.size(), 8192u);
  auto h = decode_header(f);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->root_offset, 4096u);
  EXPECT_EQ(h->free_list_head, 0u);
  EXPECT_EQ(h->total_pages, 2u);
  EXPECT_EQ(h->initial_leaf_offset, 4096u);
  EXPECT_EQ(h->free_page_count, 0u);
  EXPECT_EQ(f[4096], 1);
  EXPECT_EQ(get_u32_be(f.data() + 4097), 0u);
  tree.reset();
  tree = open();
  EXPECT_EQ(tree->header(), *h);
}

TEST_F(BTreeFileTest, OpenRejectsForeignHeaders) {
  open().reset();
  Bytes good = file();
  Bytes bad_magic = good;
  bad_magic[3] = 'X';
  set_file(bad_magic);
  EXPECT_EQ(try_open().error().text(), "Deserialization error: Invalid magic number");
  set_file(Bytes{'B', 'P', 'T'});
  EXPECT_EQ(try_open().error().text(), "Deserialization error: Invalid magic number");
  Bytes v2 = good;
  set_u32_be(v2.data() + 8, 2);
  set_file(v2);
  EXPECT_EQ(try_open().error().text(), "Deserialization error: Unsupported version: 2");
  // A root past the end of the file reads as zeros.
  Bytes far_root = good;
  set_u64_be(far_root.data() + 12, 40 * PAGE_SIZE);
  set_file(far_root);
  EXPECT_EQ(try_open().error().text(),
            "Deserialization error: Invalid child count: got 0, expected 1");
}

TEST_F(BTreeFileTest, FreePageRejectsOffsetsOutsideTheFile) {
  auto tree = open();
  for (std::uint64_t off : {std::uint64_t{0}, std::uint64_t{4095}, 2 * PAGE_SIZE}) {
    EXPECT_EQ(tree->free_page(off).error().text(), "Invalid offset") << off;
  }
  auto page = tree->allocate_page();
  ASSERT_TRUE(page);
  EXPECT_EQ(tree->free_page(*page + 100).error().text(),
            fmt::format("Corrupted free list: misaligned offset {}", *page + 100));
}

TEST_F(BTreeFileTest, FreeListTrunksAndReuse) {
  auto tree = open();
  std::vector<std::uint64_t> pages;
  for (int i = 0; i < 10; ++i) pages.push_back(*tree->allocate_page());
  EXPECT_EQ(pages.front(), 2 * PAGE_SIZE);
  EXPECT_EQ(tree->header().total_pages, 12u);

  // The first freed page becomes the trunk; the count stays 0 and allocation extends.
  ASSERT_TRUE(tree->free_page(pages[0]));
  EXPECT_EQ(tree->header().free_list_head, pages[0]);
  EXPECT_EQ(tree->header().free_page_count, 0u);
  EXPECT_EQ(*tree->allocate_page(), 12 * PAGE_SIZE);

  // Pages 7 and 9 listed: the last listed goes first.
  ASSERT_TRUE(tree->free_page(7 * PAGE_SIZE));
  ASSERT_TRUE(tree->free_page(9 * PAGE_SIZE));
  EXPECT_EQ(tree->header().free_page_count, 2u);
  EXPECT_EQ(*tree->allocate_page(), 9 * PAGE_SIZE);
  EXPECT_EQ(tree->header().free_page_count, 1u);
  auto trunk = tree->read_trunk_page(pages[0]);
  ASSERT_TRUE(trunk);
  EXPECT_EQ(trunk->free_pages, std::vector<std::uint32_t>{7});

  // Freeing a page twice would hand it out twice.
  EXPECT_EQ(tree->free_page(7 * PAGE_SIZE).error().text(),
            fmt::format("Corruption detected: page at offset {} is already free", 7 * PAGE_SIZE));
  EXPECT_EQ(tree->free_page(pages[0]).error().kind(), BPlusTreeError::Kind::Corruption);

  // Everything survives a reopen.
  const TreeHeader before = tree->header();
  tree.reset();
  tree = open();
  EXPECT_EQ(tree->header(), before);
  EXPECT_EQ(*tree->allocate_page(), 7 * PAGE_SIZE);
  // Count 0 with only the empty trunk left: allocation extends the file.
  EXPECT_EQ(*tree->allocate_page(), 13 * PAGE_SIZE);
}

TEST_F(BTreeFileTest, FullTrunkChainsToANewTrunk) {
  auto tree = open();
  const std::uint64_t n = TRUNK_CAPACITY + 2;
  std::vector<std::uint64_t> pages;
  for (std::uint64_t i = 0; i < n; ++i) pages.push_back(*tree->allocate_page());
  for (std::uint64_t i = 0; i < TRUNK_CAPACITY + 1; ++i) ASSERT_TRUE(tree->free_page(pages[i]));
  EXPECT_EQ(tree->header().free_page_count, TRUNK_CAPACITY);
  // The 1,021st freed page (after the trunk itself) becomes a second, empty trunk.
  ASSERT_TRUE(tree->free_page(pages[n - 1]));
  EXPECT_EQ(tree->header().free_page_count, TRUNK_CAPACITY);
  auto first = tree->read_trunk_page(pages[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->count, TRUNK_CAPACITY);
  EXPECT_EQ(first->next_trunk, pages[n - 1]);
  auto second = tree->read_trunk_page(pages[n - 1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->count, 0u);
  // Every listed page comes back before the file grows again.
  std::set<std::uint64_t> got;
  for (std::uint64_t i = 0; i < TRUNK_CAPACITY; ++i) got.insert(*tree->allocate_page());
  EXPECT_EQ(got.size(), TRUNK_CAPACITY);
  EXPECT_EQ(*got.begin(), pages[1]);
  EXPECT_EQ(tree->header().free_page_count, 0u);
  const std::uint64_t total = tree->header().total_pages;
  EXPECT_EQ(*tree->allocate_page(), total * PAGE_SIZE);
}

TEST_F(BTreeFileTest, OpenRepairsTheFreeListInsteadOfReusingLivePages) {
  auto tree = open();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(tree->allocate_page());
  ASSERT_TRUE(tree->free_page(2 * PAGE_SIZE));  // trunk
  ASSERT_TRUE(tree->free_page(3 * PAGE_SIZE));
  tree.reset();
  Bytes f = file();

  // A count the trunks do not back (a crash between trunk and header writes) is corrected,
  // where the bare algorithm would fail every allocation with InconsistentFreePageCount.
  Bytes high = f;
  set_u32_be(high.data() + 44, 5);
  set_file(high);
  tree = open();
  EXPECT_EQ(tree->header().free_page_count, 1u);
  EXPECT_EQ(*tree->allocate_page(), 3 * PAGE_SIZE);
  tree.reset();

  // A trunk listing the header page, or a page twice, is dropped: those pages leak rather
  // than being handed out while in use.
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const std::vector<Case> cases = {
      {"lists page 0", [](Bytes& b) { set_u32_be(b.data() + 2 * PAGE_SIZE + 13, 0); }},
      {"lists a page outside the file",
       [](Bytes& b) { set_u32_be(b.data() + 2 * PAGE_SIZE + 13, 5000); }},
      {"lists a page twice",
       [](Bytes& b) {
         set_u32_be(b.data() + 2 * PAGE_SIZE + 9, 2);
         set_u32_be(b.data() + 2 * PAGE_SIZE + 17, 3);
         set_u32_be(b.data() + 44, 2);
       }},
      {"loops", [](Bytes& b) { set_u64_be(b.data() + 2 * PAGE_SIZE + 1, 2 * PAGE_SIZE); }},
      {"head is not a trunk", [](Bytes& b) { b[2 * PAGE_SIZE] = 1; }},
  };
  for (const auto& c : cases) {
    Bytes damaged = f;
    c.damage(damaged);
    set_file(damaged);
    tree = open();
    ASSERT_TRUE(tree) << c.name;
    EXPECT_EQ(tree->header().free_list_head, 0u) << c.name;
    const std::uint64_t end = tree->header().total_pages * PAGE_SIZE;
    EXPECT_EQ(*tree->allocate_page(), end) << c.name;
    tree.reset();
  }
}

TEST_F(BTreeFileTest, HeaderBehindTheFileKeepsTrailingPagesInUse) {
  auto tree = open();
  for (int i = 0; i < 3; ++i) {
    auto p = tree->allocate_page();
    ASSERT_TRUE(tree->write_node(TreeNode(OverflowPage{Bytes{1, 2, 3}, 0, *p})));
  }
  tree.reset();
  Bytes f = file();
  set_u64_be(f.data() + 28, 2);  // the header claims two pages, the file has five
  set_file(f);
  tree = open();
  EXPECT_EQ(tree->header().total_pages, 5u);
  EXPECT_EQ(*tree->allocate_page(), 5 * PAGE_SIZE);
}

TEST_F(BTreeFileTest, PageWritesFlushOnlyWithoutDeferredSync) {
  auto tree = open();
  EXPECT_TRUE(tree->deferred_sync());
  FaultInjectionEnv::Faults faults;
  faults.fail_sync = true;
  env_->set_faults(faults);
  EXPECT_TRUE(tree->allocate_page());
  tree->set_deferred_sync(false);
  auto page = tree->allocate_page();
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().text(),
            "IO error: VFS error: IO error: " + IoError::from_errno(EIO).text());
  EXPECT_FALSE(tree->flush_file());
}

TEST_F(BTreeFileTest, OverflowChainsRoundTripAndFreeEveryPage) {
  auto tree = open();
  for (std::size_t len : {std::size_t{1}, std::size_t{OVERFLOW_CAPACITY},
                          std::size_t{OVERFLOW_CAPACITY + 1}, std::size_t{50'000}}) {
    Bytes data = filled(len, static_cast<std::uint8_t>(len));
    const std::uint64_t pages_before = tree->header().total_pages;
    const std::uint32_t free_before = tree->header().free_page_count;
    auto first = tree->write_overflow_chain(data);
    ASSERT_TRUE(first);
    const std::uint64_t used = (len + OVERFLOW_CAPACITY - 1) / OVERFLOW_CAPACITY;
    EXPECT_EQ(tree->header().total_pages + free_before - tree->header().free_page_count,
              pages_before + used);
    tree->cache().clear();
    auto back = tree->read_overflow_chain(*first, len);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    ASSERT_TRUE(tree->free_overflow_chain(*first, len));
  }
  EXPECT_EQ(tree->write_overflow_chain({}).error().text(),
            "Serialization error: Cannot create overflow chain for empty data");
  auto empty = tree->read_overflow_chain(0, 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(BTreeFileTest, DamagedOverflowChainsAreErrors) {
  auto tree = open();
  auto first = tree->write_overflow_chain(filled(3 * OVERFLOW_CAPACITY, 1));
  ASSERT_TRUE(first);
  const std::uint64_t second = *first + PAGE_SIZE;

  // A chain that loops back on itself: reads and frees stop with an error.
  OverflowPage looped{filled(OVERFLOW_CAPACITY, 2), *first, second};
  ASSERT_TRUE(tree->write_node(TreeNode(looped)));
  EXPECT_EQ(tree->read_overflow_chain(*first, 10 * OVERFLOW_CAPACITY).error().kind(),
            BPlusTreeError::Kind::Corruption);
  const std::uint32_t free_before = tree->header().free_page_count;
  EXPECT_FALSE(tree->free_overflow_chain(*first, 10 * OVERFLOW_CAPACITY));
  EXPECT_EQ(tree->header().free_page_count, free_before);  // nothing freed twice

  // Longer than expected: reads stop early, frees refuse.
  looped.next_page = 0;
  ASSERT_TRUE(tree->write_node(TreeNode(looped)));
  auto read = tree->read_overflow_chain(*first, 100);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), OVERFLOW_CAPACITY);
  EXPECT_EQ(tree->free_overflow_chain(*first, 100).error().kind(),
            BPlusTreeError::Kind::Deserialization);

  // A link to a leaf.
  EXPECT_EQ(tree->read_overflow_chain(PAGE_SIZE, 10).error().text(),
            "Expected overflow page at offset 4096, found different node type");
  EXPECT_EQ(tree->read_overflow_chain(PAGE_SIZE + 5, 10).error().kind(),
            BPlusTreeError::Kind::ExpectedOverflowPage);
}

TEST_F(BTreeFileTest, OversizedLeafWritesNothing) {
  auto tree = open();
  LeafNode leaf;
  for (int i = 0; i < 4; ++i) {
    leaf.keys.push_back(btree_test::ikey(std::string(1, char('a' + i)), 1));
    leaf.values.push_back(Bytes(5079 - 17, 1));  // spills: chains not written yet
  }
  leaf.keys.push_back(btree_test::ikey("z", 1));
  leaf.values.push_back(Bytes(3, 1));
  leaf.offset = PAGE_SIZE;
  ASSERT_EQ(leaf_size(leaf), 4097u);
  const Bytes before = file();
  EXPECT_EQ(tree->write_node(TreeNode(leaf)).error().text(),
            "Serialization error: Leaf node requires 4097 bytes (max 4096)");
  EXPECT_EQ(file(), before);
  EXPECT_EQ(tree->header().total_pages, 2u);
  EXPECT_EQ(check_tree(*tree), "");
}

}  // namespace
}  // namespace mervik::kvstore
