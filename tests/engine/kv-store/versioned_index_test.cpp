// The versioned index inside the store: fed by flushes ahead of the manifest, read by the
// history view in place of the tables, and consistent with the manifest after a crash.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/kv-store/merging_iterator.hpp"
#include "engine/kv-store/snapshot_iterator.hpp"
#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;
using Faults = FaultInjectionEnv::Faults;

class VersionedIndexStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_shared<FaultInjectionEnv>();
    opts = mem_options(env, SyncMode::every());
    opts.versioned = true;
    opts.versioned_index = true;
    opts.background_tasks = false;
    opts.max_memtable_size = 16 << 10;
    opts.grouped_commit.timeout = std::chrono::microseconds(100);
    ds = open_ds(opts);
    ASSERT_TRUE(ds);
  }

  std::uint64_t set(const std::string& k, const std::string& v) {
    auto tx = begin(*ds);
    EXPECT_TRUE(tx->set(K(k), K(v)));
    EXPECT_TRUE(tx->commit());
    return ds->tree()->clock().now();
  }

  std::optional<std::string> at(const std::string& k, std::uint64_t t) {
    auto tx = begin(*ds, false);
    auto v = tx->get(K(k), t);
    EXPECT_TRUE(v) << v.error().text();
    if (!v || !*v) return std::nullopt;
    return S(**v);
  }

  // The machine stops: the old store cannot write anything more, unsynced data is gone,
  // and the store is opened again.
  void crash_and_reopen() {
    env->set_faults(Faults{"", true, true, true, true, std::nullopt, std::nullopt});
    ds.reset();
    env->crash();
    env->clear_faults();
    ds = open_ds(opts);
    ASSERT_TRUE(ds);
  }

  // Versions of `key` the history view returns, going forward and going back.
  std::pair<std::size_t, std::size_t> history_length(const std::string& key) {
    LsmTree& tree = *ds->tree();
    auto src = tree.sources();
    EXPECT_TRUE(src);
    const Bytes lower = to_bytes(key);
    Bytes upper = lower;
    upper.push_back(0);
    std::pair<std::size_t, std::size_t> n{0, 0};
    HistoryIterator fwd(MergingIterator::over_history(*src, UserKeyRange{lower, upper}),
                        tree.pipeline().visible(), lower, upper, true);
    for (auto r = fwd.seek_to_first(); r && *r; r = fwd.next()) ++n.first;
    HistoryIterator back(MergingIterator::over_history(*src, UserKeyRange{lower, upper}),
                         tree.pipeline().visible(), lower, upper, true);
    for (auto r = back.seek_to_last(); r && *r; r = back.prev()) ++n.second;
    return n;
  }

  // Every entry of every table the manifest names is in the index.
  void expect_index_covers_tables() {
    LsmTree& tree = *ds->tree();
    auto src = tree.sources();
    ASSERT_TRUE(src);
    ASSERT_TRUE((*src)->versioned_index);
    std::set<Bytes> indexed;
    auto it = (*src)->versioned_index->new_iterator();
    for (auto r = it->seek_to_first(); r && *r; r = it->next())
      indexed.emplace(it->key().begin(), it->key().end());
    it.reset();
    std::size_t tables = 0;
    for (const auto& level : (*src)->levels)
      for (const auto& t : *level) {
        ++tables;
        auto ti = make_table_source(t, UserKeyRange{}, (*src)->vlog);
        for (auto r = ti->seek_to_first(); r && *r; r = ti->next())
          EXPECT_TRUE(indexed.contains(Bytes(ti->key().begin(), ti->key().end())))
              << "table " << t->id() << " entry missing from the index";
      }
    EXPECT_GT(tables, 0u);
  }

  std::shared_ptr<FaultInjectionEnv> env;
  DatastoreOptions opts;
  std::shared_ptr<MervikDatastore> ds;
};

TEST_F(VersionedIndexStoreTest, CrashBetweenIndexAndManifestKeepsThemConsistent) {
  LsmTree& tree = *ds->tree();
  const std::uint64_t t1 = set("a", "1");
  const std::uint64_t t2 = set("a", "2");
  ASSERT_TRUE(tree.freeze_active());
  ASSERT_TRUE(tree.flush_oldest_immutable());
  const std::uint64_t t3 = set("a", "3");
  const std::uint64_t t4 = set("b", "b3");
  ASSERT_TRUE(tree.freeze_active());
  // The index takes the memtable's entries, then the manifest cannot be replaced.
  env->set_faults(Faults{"manifest", false, false, true, false, std::nullopt, std::nullopt});
  ASSERT_FALSE(tree.flush_oldest_immutable());
  crash_and_reopen();

  // The log gives the memtable back while the index holds its entries too: each version
  // is read once, in both directions.
  EXPECT_EQ(history_length("a"), std::make_pair(std::size_t{3}, std::size_t{3}));
  EXPECT_EQ(at("a", t1), "1");
  EXPECT_EQ(at("a", t2), "2");
  EXPECT_EQ(at("a", t3), "3");
  auto tx = begin(*ds, false);
  auto page = tx->scanr({K("a"), K("c")}, 10, 0, t4);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->pairs.size(), 2u);
  EXPECT_EQ(S(page->pairs[0].second), "b3");
  EXPECT_EQ(S(page->pairs[1].second), "3");
  tx.reset();
  expect_index_covers_tables();

  // Flushing the replayed memtable again puts the same entries in once more.
  ASSERT_TRUE(ds->tree()->freeze_active());
  ASSERT_TRUE(ds->tree()->flush_oldest_immutable());
  EXPECT_EQ(history_length("a"), std::make_pair(std::size_t{3}, std::size_t{3}));
  ASSERT_TRUE(ds->shutdown());
  ds = open_ds(opts);
  expect_index_covers_tables();
  EXPECT_EQ(at("a", t2), "2");
}

TEST_F(VersionedIndexStoreTest, PowerCutDuringBackgroundFlushesLeavesTheIndexComplete) {
  ASSERT_TRUE(ds->shutdown());
  opts.background_tasks = true;
  opts.level0_compaction_trigger = 2;
  opts.max_bytes_for_level_base = 32 << 10;
  ds = open_ds(opts);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> acked_count{0};
    struct Acked {
      std::string key, value;
      std::uint64_t time;  // right after its commit
    };
    std::vector<Acked> acked;
    std::thread writer([&] {
      for (int i = 0; !stop.load(); ++i) {
        auto tx = begin(*ds);
        const std::string k = fmt::format("k{}", i % 7);
        const std::string v = fmt::format("{}-{}-{}", round, i, std::string(150, 'x'));
        (void)tx->set(K(k), K(v));
        if (tx->commit()) {
          acked.push_back({k, v, ds->tree()->clock().now()});
          ++acked_count;
        }
      }
    });
    // Enough commits for a few flushes, then the power goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (acked_count.load() < 150u + 100u * round && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    env->set_faults(Faults{"", true, true, true, true, std::nullopt, std::nullopt});
    stop = true;
    writer.join();
    ds.reset();
    env->crash();
    env->clear_faults();
    ds = open_ds(opts);
    ASSERT_TRUE(ds);
    ASSERT_GT(acked.size(), 0u);
    // Every acknowledged version is found at its time, through the index and the log.
    for (std::size_t i = 0; i < acked.size(); i += 1 + acked.size() / 50)
      EXPECT_EQ(at(acked[i].key, acked[i].time), acked[i].value) << acked[i].key << " #" << i;
    ASSERT_TRUE(ds->tree()->freeze_active());
    ASSERT_TRUE(ds->tree()->flush_oldest_immutable());
    expect_index_covers_tables();
  }
}

TEST_F(VersionedIndexStoreTest, SwitchedOnLaterItIsBuiltFromTheTables) {
  ASSERT_TRUE(ds->shutdown());
  ds.reset();
  opts.versioned_index = false;
  ds = open_ds(opts);
  const std::uint64_t t1 = set("a", "1");
  ASSERT_TRUE(ds->tree()->freeze_active());
  ASSERT_TRUE(ds->tree()->flush_oldest_immutable());
  const std::uint64_t t2 = set("a", "2");
  ASSERT_TRUE(ds->shutdown());
  ds.reset();
  EXPECT_FALSE(env->exists("db/versioned_index/index.bpt"));
  // What a build interrupted by a crash left behind is not taken for the index.
  ASSERT_TRUE(env->create_dir_all("db/versioned_index/building"));
  auto junk = env->open("db/versioned_index/building/index.bpt", OpenOptions::create_truncate());
  ASSERT_TRUE(junk);
  ASSERT_TRUE((*junk)->write_all_at(0, as_bytes("not a tree")));
  junk->reset();

  opts.versioned_index = true;
  ds = open_ds(opts);
  ASSERT_TRUE(ds);
  EXPECT_FALSE(env->exists("db/versioned_index/building/index.bpt"));
  expect_index_covers_tables();
  EXPECT_EQ(at("a", t1), "1");
  EXPECT_EQ(at("a", t2), "2");
  EXPECT_EQ(history_length("a"), std::make_pair(std::size_t{2}, std::size_t{2}));
}

}  // namespace
}  // namespace mervik::kvstore
