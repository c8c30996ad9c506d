// Reading the versioned index in key order: user key ascending, versions newest first.
#include <random>

#include <gtest/gtest.h>

#include "engine/kv-store/btree_iterator.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/mem_env.hpp"
#include "tests/engine/kv-store/btree_test_support.hpp"

namespace mervik::kvstore {
namespace {

using btree_test::filled;
using btree_test::ikey;
using btree_test::Model;
using Entries = std::vector<std::pair<Bytes, Bytes>>;

class BTreeIteratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env_->create_dir_all("db"));
    reopen();
  }
  void reopen() {
    tree_.reset();
    auto t = BPlusTree::open(env_, "db", timestamp_comparator());
    ASSERT_TRUE(t) << t.error().text();
    tree_ = std::move(*t);
  }
  // Users u000…, each with versions at several timestamps.
  void fill(int users, int versions) {
    std::mt19937 rng(7);
    for (int u = 0; u < users; ++u) {
      for (int v = 0; v < versions; ++v) {
        const Bytes k = ikey(fmt::format("u{:03}", u), 10 * (v + 1), rng() % 100);
        const Bytes val = filled(rng() % 3 == 0 ? 1500 : 30, static_cast<std::uint8_t>(u));
        ASSERT_TRUE(tree_->insert(k, val));
        model_[k] = val;
      }
    }
  }

  std::shared_ptr<MemEnv> env_ = std::make_shared<MemEnv>();
  std::unique_ptr<BPlusTree> tree_;
  Model model_;
};

TEST_F(BTreeIteratorTest, EmptyTreeHasNoEntries) {
  VersionedIndexIterator it(*tree_);
  for (auto r :
       {it.seek(ikey("a", 1)), it.seek_to_first(), it.seek_to_last(), it.next(), it.prev()}) {
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(*r);
  }
  EXPECT_FALSE(it.valid());
}

TEST_F(BTreeIteratorTest, WalksBothWaysInTimestampOrder) {
  fill(150, 5);
  reopen();
  VersionedIndexIterator it(*tree_);
  Entries forward;
  for (auto r = it.seek_to_first(); r && *r; r = it.next()) {
    forward.emplace_back(Bytes(it.key().begin(), it.key().end()), *it.resolved_value());
  }
  EXPECT_EQ(forward, Entries(model_.begin(), model_.end()));
  // Versions of one user key come newest first.
  EXPECT_EQ(extract_timestamp(forward[0].first), 50u);
  EXPECT_EQ(extract_timestamp(forward[4].first), 10u);
  EXPECT_FALSE(it.valid());
  auto after_end = it.prev();  // exhausted until the next seek
  ASSERT_TRUE(after_end);
  EXPECT_FALSE(*after_end);

  Entries backward;
  for (auto r = it.seek_to_last(); r && *r; r = it.prev()) {
    backward.emplace_back(Bytes(it.key().begin(), it.key().end()),
                          Bytes(it.value().begin(), it.value().end()));
  }
  EXPECT_EQ(backward, Entries(model_.rbegin(), model_.rend()));
  auto before_start = it.next();
  ASSERT_TRUE(before_start);
  EXPECT_FALSE(*before_start);
}

TEST_F(BTreeIteratorTest, SeekFindsTheNewestVersionNotAfterATimestamp) {
  fill(150, 5);  // timestamps 10 … 50
  VersionedIndexIterator it(*tree_);
  struct Case {
    std::string user;
    std::uint64_t ts;
    std::string want_user;
    std::uint64_t want_ts;
  };
  for (const auto& c :
       {Case{"u042", 35, "u042", 30}, Case{"u042", 50, "u042", 50}, Case{"u042", 99, "u042", 50},
        Case{"u042", 5, "u043", 50}, Case{"u0425", 1000, "u043", 50}, Case{"", 0, "u000", 50}}) {
    auto r = it.seek(ikey(c.user, c.ts));
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_TRUE(*r) << c.user << " " << c.ts;
    EXPECT_EQ(as_chars(extract_user_key(it.key())), c.want_user);
    EXPECT_EQ(extract_timestamp(it.key()), c.want_ts);
  }
  auto past = it.seek(ikey("zzz", 1));
  ASSERT_TRUE(past);
  EXPECT_FALSE(*past);
  EXPECT_FALSE(*it.next());
  EXPECT_FALSE(*it.prev());

  // A separator key itself: the descent goes right and stands on it.
  auto root = tree_->read_internal_node(tree_->root_offset());
  ASSERT_TRUE(root);
  const Bytes sep = root->keys[root->keys.size() / 2];
  ASSERT_TRUE(*it.seek(sep));
  EXPECT_TRUE(std::ranges::equal(it.key(), sep));
  // Stepping back crosses into the previous leaf.
  ASSERT_TRUE(*it.prev());
  EXPECT_LT(tree_->comparator().compare(it.key(), sep), 0);
  EXPECT_EQ(std::prev(model_.find(sep))->first, Bytes(it.key().begin(), it.key().end()));
}

TEST_F(BTreeIteratorTest, KeyOfAnInvalidIteratorStops) {
  VersionedIndexIterator it(*tree_);
  EXPECT_DEATH((void)it.key(), "valid\\(\\) should be true");
}

// A file whose leaf chain is damaged: iteration ends in an error, not in an endless walk.
TEST_F(BTreeIteratorTest, LoopingLeafChainIsReported) {
  fill(100, 5);
  std::vector<std::uint64_t> leaves;
  {
    btree_test::TreeChecker checker(*tree_);
    ASSERT_EQ(checker.check(), "");
    for (const auto& l : checker.leaves()) leaves.push_back(l.offset);
  }
  ASSERT_GE(leaves.size(), 4u);
  tree_.reset();
  Bytes file = *env_->contents("db/index.bpt");
  set_u64_be(file.data() + leaves[2] + 5, leaves[0]);   // third leaf's next: the first
  set_u64_be(file.data() + leaves[1] + 13, leaves[3]);  // second leaf's prev: the fourth
  ASSERT_TRUE(env_->set_contents("db/index.bpt", file));
  reopen();
  VersionedIndexIterator it(*tree_);
  Result<bool> r = it.seek_to_first();
  int steps = 0;
  while (r && *r && steps < 100000) {
    r = it.next();
    ++steps;
  }
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::BPlusTree);
  EXPECT_TRUE(r.error().text().starts_with("B+ tree error: Corruption detected: leaf chain"));

  r = it.seek_to_last();
  steps = 0;
  while (r && *r && steps < 100000) {
    r = it.prev();
    ++steps;
  }
  ASSERT_FALSE(r);
}

// An empty leaf inside the chain is stepped over both ways.
TEST_F(BTreeIteratorTest, EmptyLeafInTheChainIsSkipped) {
  fill(60, 5);
  btree_test::TreeChecker checker(*tree_);
  ASSERT_EQ(checker.check(), "");
  ASSERT_GE(checker.leaves().size(), 3u);
  LeafNode middle = checker.leaves()[1];
  for (const auto& k : middle.keys) model_.erase(k);
  middle.keys.clear();
  middle.values.clear();
  middle.cell_overflow_pages.clear();
  ASSERT_TRUE(tree_->write_node(TreeNode(middle)));
  VersionedIndexIterator it(*tree_);
  std::vector<Bytes> forward, backward;
  for (auto r = it.seek_to_first(); r && *r; r = it.next())
    forward.emplace_back(it.key().begin(), it.key().end());
  for (auto r = it.seek_to_last(); r && *r; r = it.prev())
    backward.emplace_back(it.key().begin(), it.key().end());
  std::vector<Bytes> want;
  for (const auto& [k, v] : model_) want.push_back(k);
  EXPECT_EQ(forward, want);
  std::reverse(want.begin(), want.end());
  EXPECT_EQ(backward, want);
}

}  // namespace
}  // namespace mervik::kvstore
