// Versioned index tree operations: insert with splits, delete with redistribution and
// merges, checked against an ordered map and a full structural walk of the file.
#include <random>

#include <gtest/gtest.h>

#include "engine/kv-store/btree.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/mem_env.hpp"
#include "tests/engine/kv-store/btree_test_support.hpp"

namespace mervik::kvstore {
namespace {

using btree_test::check_tree;
using btree_test::filled;
using btree_test::ikey;
using btree_test::Model;
using btree_test::tree_contents;

class BTreeOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env_->create_dir_all("db")); }

  void reopen() {
    tree_.reset();
    auto t = BPlusTree::open(env_, "db", timestamp_comparator());
    ASSERT_TRUE(t) << t.error().text();
    tree_ = std::move(*t);
  }

  void put(const Bytes& k, const Bytes& v) {
    auto st = tree_->insert(k, v);
    ASSERT_TRUE(st) << st.error().text();
    auto [it, fresh] = model_.try_emplace(k, v);
    if (!fresh) it->second = v;  // the stored key stays
  }
  void del(const Bytes& k) {
    auto st = tree_->delete_key(k);
    ASSERT_TRUE(st) << st.error().text();
    model_.erase(k);
  }
  void expect_matches_model() {
    ASSERT_EQ(check_tree(*tree_), "");
    EXPECT_EQ(tree_contents(*tree_), model_);
  }

  std::shared_ptr<FaultInjectionEnv> env_ = std::make_shared<FaultInjectionEnv>();
  std::unique_ptr<BPlusTree> tree_;
  Model model_;
};

// Random inserts, replacements, deletes and lookups against a std::map, with large values
// (leaf overflow chains) and large user keys (separators with their own chains), reopening
// the file along the way.
TEST_F(BTreeOpsTest, RandomOperationsMatchAnOrderedMap) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    env_ = std::make_shared<FaultInjectionEnv>();
    ASSERT_TRUE(env_->create_dir_all("db"));
    model_.clear();
    reopen();
    std::mt19937 rng(seed);
    std::size_t max_depth = 0;
    std::size_t spilled_separators = 0;
    auto pick = [&](std::uint32_t n) {
      return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
    };
    auto random_key = [&] {
      std::string user = fmt::format("user-{:04}", pick(400));
      if (pick(100) < 6) user += std::string(1000 + pick(4000), static_cast<char>('a' + pick(26)));
      return ikey(user, pick(6), pick(1000));
    };
    auto random_value = [&] {
      const std::uint32_t r = pick(100);
      const std::size_t len = r < 85 ? pick(100) : r < 95 ? 500 + pick(500) : 1000 + pick(20000);
      return filled(len, static_cast<std::uint8_t>(pick(256)));
    };
    for (int op = 1; op <= 3000; ++op) {
      const std::uint32_t r = pick(100);
      if (r < 60) {
        put(random_key(), random_value());
      } else if (r < 82) {
        if (!model_.empty() && pick(10) < 7) {
          auto it = model_.begin();
          std::advance(it, pick(static_cast<std::uint32_t>(model_.size())));
          del(it->first);
        } else {
          del(random_key());
        }
      } else {
        const Bytes k = random_key();
        auto got = tree_->get(k);
        ASSERT_TRUE(got) << got.error().text();
        auto it = model_.find(k);
        ASSERT_EQ(got->has_value(), it != model_.end());
        if (it != model_.end()) {
          EXPECT_EQ(**got, it->second);
        }
      }
      if (HasFatalFailure()) return;
      if (op % 500 == 0) {
        btree_test::TreeChecker checker(*tree_);
        ASSERT_EQ(checker.check(), "");
        max_depth = std::max(max_depth, checker.depth());
        spilled_separators += checker.spilled_separators();
        expect_matches_model();
        reopen();
        expect_matches_model();
      }
    }
    // Deleting everything gives back every page.
    while (!model_.empty()) {
      del(model_.begin()->first);
      if (HasFatalFailure()) return;
    }
    expect_matches_model();
    const auto& h = tree_->header();
    auto root = tree_->read_node(h.root_offset);
    ASSERT_TRUE(root);
    EXPECT_TRUE(std::holds_alternative<LeafNode>(**root));
    EXPECT_GT(h.total_pages, 100u);
    // The run reached internal splits and separators with their own overflow chains.
    EXPECT_GE(max_depth, 2u);
    EXPECT_GT(spilled_separators, 0u);
  }
}

TEST_F(BTreeOpsTest, SequentialInsertsInBothDirectionsAndDeletes) {
  reopen();
  for (int i = 0; i < 3000; ++i) put(ikey(fmt::format("asc-{:06}", i), 1), filled(40, 1));
  for (int i = 3000; i-- > 0;) put(ikey(fmt::format("desc-{:06}", i), 1), filled(40, 2));
  expect_matches_model();
  // Deleting every other key, then the rest, exercises lending and merging on every level.
  std::vector<Bytes> keys;
  for (const auto& [k, v] : model_) keys.push_back(k);
  for (std::size_t i = 0; i < keys.size(); i += 2) del(keys[i]);
  expect_matches_model();
  for (std::size_t i = keys.size(); i-- > 0;)
    if (i % 2 == 1) del(keys[i]);
  expect_matches_model();
  EXPECT_EQ(
      tree_->header().free_page_count + 2 +
          [&] {
            std::uint64_t trunks = 0;
            for (auto t = tree_->header().free_list_head; t != 0;
                 t = tree_->read_trunk_page(t)->next_trunk)
              ++trunks;
            return trunks;
          }(),
      tree_->header().total_pages);
}

TEST_F(BTreeOpsTest, EmptyTreeInsertAndDeleteTouchOnlyTheRootLeaf) {
  reopen();
  const Bytes k = ikey("only", 7);
  put(k, to_bytes("v"));
  EXPECT_EQ(tree_->header().total_pages, 2u);
  EXPECT_EQ(tree_->root_offset(), PAGE_SIZE);
  const Bytes before = *env_->contents("db/index.bpt");
  del(ikey("missing", 1));
  EXPECT_EQ(*env_->contents("db/index.bpt"), before);  // nothing written
  del(k);
  auto root = tree_->read_leaf_node(PAGE_SIZE);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->keys.empty());
  EXPECT_EQ(tree_->header().total_pages, 2u);
}

TEST_F(BTreeOpsTest, EqualKeyReplacesValueKeepsStoredKeyAndFreesItsChain) {
  reopen();
  const Bytes stored = ikey("user", 5, /*seq=*/1);
  const Bytes same = ikey("user", 5, /*seq=*/9);  // equal: the sequence takes no part
  put(stored, filled(10'000, 1));
  const std::uint64_t pages = tree_->header().total_pages;
  EXPECT_EQ(pages, 2u + 3);  // 10,020 bytes keep 486 in the leaf and spill into 3 pages
  put(same, to_bytes("small"));
  EXPECT_EQ(tree_->header().free_page_count + 1, pages - 2);  // one page became the trunk
  auto leaf = tree_->read_leaf_node(PAGE_SIZE);
  ASSERT_TRUE(leaf);
  ASSERT_EQ(leaf->keys.size(), 1u);
  EXPECT_EQ(leaf->keys[0], stored);
  EXPECT_EQ(leaf->values[0], to_bytes("small"));
  // A new long value reuses the freed pages instead of growing the file.
  put(ikey("other", 1), filled(5000, 2));
  EXPECT_EQ(tree_->header().total_pages, pages);
  expect_matches_model();
}

TEST_F(BTreeOpsTest, FirstRootSplitLayout) {
  reopen();
  int i = 0;
  while (tree_->root_offset() == PAGE_SIZE)
    put(ikey(fmt::format("k{:05}", i++), 1), filled(100, 3));
  EXPECT_EQ(tree_->root_offset(), 3 * PAGE_SIZE);
  auto root = tree_->read_internal_node(3 * PAGE_SIZE);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->keys.size(), 1u);
  EXPECT_EQ(root->children, (std::vector<std::uint64_t>{PAGE_SIZE, 2 * PAGE_SIZE}));
  auto left = tree_->read_leaf_node(PAGE_SIZE);
  auto right = tree_->read_leaf_node(2 * PAGE_SIZE);
  EXPECT_EQ(left->next_leaf, 2 * PAGE_SIZE);
  EXPECT_EQ(right->prev_leaf, PAGE_SIZE);
  EXPECT_EQ(right->keys.front(), root->keys.front());
  // On disk too.
  const Bytes file = *env_->contents("db/index.bpt");
  EXPECT_EQ(decode_header(file)->root_offset, 3 * PAGE_SIZE);
  expect_matches_model();
}

TEST_F(BTreeOpsTest, LeafSplitPointBalancesBytesAndPrefersTheSmallerIndex) {
  reopen();
  // Payloads of 5,079 bytes cost 1,012 each: four fill the leaf to 4,069 bytes.
  for (char c : std::string("abcd")) put(ikey(std::string(1, c), 1), filled(5079 - 17, 1));
  ASSERT_EQ(tree_->root_offset(), PAGE_SIZE);
  put(ikey("e", 1), filled(5079 - 17, 1));
  auto left = tree_->read_leaf_node(PAGE_SIZE);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->keys.size(), 2u);  // k = 2 and k = 3 are equally far from balance
  auto right = tree_->read_leaf_node(left->next_leaf);
  EXPECT_EQ(right->keys.size(), 3u);
  expect_matches_model();
}

TEST_F(BTreeOpsTest, MergeIntoTheRootShrinksTheTree) {
  reopen();
  int i = 0;
  while (tree_->root_offset() == PAGE_SIZE)
    put(ikey(fmt::format("k{:05}", i++), 1), filled(100, 3));
  const std::uint64_t old_root = tree_->root_offset();
  while (tree_->root_offset() == old_root) {
    ASSERT_FALSE(model_.empty());
    del(std::prev(model_.end())->first);
  }
  EXPECT_EQ(tree_->root_offset(), PAGE_SIZE);
  EXPECT_EQ(decode_header(*env_->contents("db/index.bpt"))->root_offset, PAGE_SIZE);
  expect_matches_model();  // the old root and the right leaf are back on the free list
}

TEST_F(BTreeOpsTest, LeafAboveTheFillThresholdIsNotRebalanced) {
  reopen();
  for (int i = 0; i < 80; ++i) put(ikey(fmt::format("k{:05}", i), 1), filled(100, 3));
  auto root = tree_->read_internal_node(tree_->root_offset());
  ASSERT_TRUE(root);
  const auto children = root->children;
  auto first = tree_->read_leaf_node(children.front());
  ASSERT_TRUE(first);
  ASSERT_FALSE(is_underfull(leaf_size(*first) - leaf_cell_cost(first->keys[0].size(), 100)));
  del(first->keys[0]);
  auto after = tree_->read_internal_node(tree_->root_offset());
  EXPECT_EQ(after->keys, root->keys);  // no separator moved
  expect_matches_model();
}

// Every write of an operation fails in turn (a full disk): whatever insert or delete was
// interrupted, every entry written before is still found, in this session and after reopen.
TEST_F(BTreeOpsTest, InterruptedOperationsLoseNoEntry) {
  for (std::uint64_t allowed = 0; allowed < 60; ++allowed) {
    SCOPED_TRACE(allowed);
    env_ = std::make_shared<FaultInjectionEnv>();
    ASSERT_TRUE(env_->create_dir_all("db"));
    model_.clear();
    reopen();
    std::mt19937 rng(static_cast<std::uint32_t>(allowed));
    for (int i = 0; i < 600; ++i) {
      put(ikey(fmt::format("k{:05}", rng() % 5000), rng() % 3), filled(20 + rng() % 300, 1));
    }
    // Whole pages only: the first write past the limit fails without writing.
    FaultInjectionEnv::Faults faults;
    faults.space_left = allowed * PAGE_SIZE;
    env_->set_faults(faults);
    const bool deleting = allowed % 2 == 1;
    Bytes interrupted;
    for (int i = 0; i < 1000 && interrupted.empty(); ++i) {
      if (deleting) {
        auto it = model_.begin();
        std::advance(it, rng() % model_.size());
        Bytes k = it->first;
        if (tree_->delete_key(k))
          model_.erase(k);
        else
          interrupted = k;
      } else {
        Bytes k = ikey(fmt::format("k{:05}", rng() % 5000), rng() % 3);
        Bytes v = filled(20 + rng() % 300, 2);
        if (tree_->insert(k, v))
          model_[k] = v;
        else
          interrupted = k;
      }
    }
    ASSERT_FALSE(interrupted.empty());
    env_->clear_faults();
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [k, v] : model_) {
        if (btree_test::KeyLess{}(k, interrupted) == btree_test::KeyLess{}(interrupted, k))
          continue;
        auto got = tree_->get(k);
        ASSERT_TRUE(got) << got.error().text();
        ASSERT_TRUE(got->has_value()) << "lost after " << (deleting ? "delete" : "insert");
        ASSERT_EQ(**got, v);
      }
      reopen();
    }
  }
}

// With deferred syncs, a crash keeps exactly what the last batch flushed.
TEST_F(BTreeOpsTest, CrashKeepsTheLastFlushedBatch) {
  reopen();
  std::vector<KeyValuePair> batch;
  for (int i = 0; i < 2000; ++i)
    batch.emplace_back(ikey(fmt::format("b{:05}", i), 1), filled(i % 700, 4));
  ASSERT_TRUE(tree_->insert_batch(batch));
  for (const auto& [k, v] : batch) model_[k] = v;
  for (int i = 0; i < 500; ++i)
    ASSERT_TRUE(tree_->insert(ikey(fmt::format("c{:05}", i), 1), filled(50, 5)));
  for (int i = 0; i < 500; ++i)
    ASSERT_TRUE(tree_->delete_key(batch[static_cast<std::size_t>(i) * 3].first));
  tree_.reset();
  env_->crash();
  reopen();
  expect_matches_model();
}

TEST_F(BTreeOpsTest, ShortKeysAreRejected) {
  reopen();
  EXPECT_EQ(tree_->insert(to_bytes("short"), {}).error().text(),
            "Serialization error: Key of 5 bytes is shorter than 16 bytes");
}

}  // namespace
}  // namespace mervik::kvstore
