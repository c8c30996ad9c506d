#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/wal_segments.hpp"
#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_shared<MemEnv>();
    opts = mem_options(env);
    opts.max_memtable_size = 16 << 10;
    opts.background_tasks = false;
  }
  void commit_range(MervikDatastore& ds, int from, int to) {
    for (int i = from; i < to; ++i) {
      auto tx = begin(ds);
      ASSERT_TRUE(tx->set(K(fmt::format("k{:04}", i)), K(std::string(100, 'v'))));
      ASSERT_TRUE(tx->commit());
    }
  }
  std::uint64_t count(MervikDatastore& ds) {
    auto tx = begin(ds, false);
    return *tx->count({K("k"), K("l")}, std::nullopt);
  }
  std::shared_ptr<MemEnv> env;
  DatastoreOptions opts;
};

TEST_F(RecoveryTest, SecondOpenIsRefusedWhileTheFirstHoldsTheLock) {
  auto first = open_ds(opts);
  ASSERT_TRUE(first);
  auto second = MervikDatastore::open(opts);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text(),
            "There was a problem with the datastore: Other error: Database at db/LOCK is already "
            "locked by "
            "another process");
  commit_range(*first, 0, 3);
  ASSERT_TRUE(first->shutdown());
  first.reset();
  auto third = open_ds(opts);
  ASSERT_TRUE(third);
  EXPECT_EQ(count(*third), 3u);
}

TEST_F(RecoveryTest, ManyRotationsReopenWholeAndCloseLeavesNothingToReplay) {
  opts.max_immutable_memtables = 1000;  // nothing flushes here: no stall may wait for it
  {
    auto ds = open_ds(opts);
    commit_range(*ds, 0, 400);  // several rotations, nothing flushed (no background tasks)
    EXPECT_GT(ds->tree()->stall_counts().first, 0u);
    // Dropped without shutdown: the drop closes the tree itself.
  }
  auto ds = open_ds(opts);
  EXPECT_EQ(count(*ds), 400u);
  ASSERT_TRUE(ds->shutdown());
  ds.reset();
  auto ids = list_wal_segment_ids(*env, "db/wal");
  ASSERT_TRUE(ids);
  for (auto id : *ids) {
    auto st = env->stat(path_join("db/wal", segment_file_name(id)));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->size, 0u) << "close should leave nothing to replay";
  }
  ds = open_ds(opts);
  EXPECT_EQ(count(*ds), 400u);
}

TEST_F(RecoveryTest, ATornLogTailIsCutAndLaterCommitsNeverFollowIt) {
  opts.max_memtable_size = 1 << 20;
  auto ds = open_ds(opts);
  commit_range(*ds, 0, 10);
  // Keep a copy of the log as it is, close, and put the copy back with its last record torn.
  auto ids = list_wal_segment_ids(*env, "db/wal");
  ASSERT_TRUE(ids && !ids->empty());
  const std::string seg = path_join("db/wal", segment_file_name(ids->back()));
  auto bytes = env->contents(seg);
  ASSERT_TRUE(bytes);
  ds->tree()->pipeline().shut_down();
  ds.reset();
  // Back to the log as a crash would have left it: tables gone, manifest fresh.
  ASSERT_TRUE(env->remove_dir_all("db"));
  ASSERT_TRUE(env->create_dir_all("db/wal"));
  Bytes torn(bytes->begin(), bytes->end() - 20);
  ASSERT_TRUE(env->open(seg, OpenOptions::create_truncate()));
  ASSERT_TRUE(env->set_contents(seg, torn));

  ds = open_ds(opts);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 9u);  // the torn last commit is gone, the others are whole
  commit_range(*ds, 100, 105);
  ds->tree()->pipeline().shut_down();
  ds.reset();
  ds = open_ds(opts);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 14u);
}

TEST(RecoveryCrashTest, ASegmentReplayedIntoSeveralMemtablesStaysUntilAllAreTables) {
  using Faults = FaultInjectionEnv::Faults;
  auto env = std::make_shared<FaultInjectionEnv>();
  auto o = mem_options(env, SyncMode::every());
  o.background_tasks = false;
  o.max_immutable_memtables = 1000;
  const auto crash = [&](std::shared_ptr<MervikDatastore>& ds) {
    env->set_faults(Faults{"", true, true, true, true, std::nullopt, std::nullopt});
    ds.reset();
    env->crash();
    env->clear_faults();
  };
  const auto count = [](MervikDatastore& ds) {
    auto tx = begin(ds, false);
    return *tx->count({K("k"), K("l")}, std::nullopt);
  };
  o.max_memtable_size = 1 << 20;  // one memtable, one log segment
  auto ds = open_ds(o);
  for (int i = 0; i < 300; ++i) {
    auto tx = begin(*ds);
    ASSERT_TRUE(tx->set(K(fmt::format("k{:04}", i)), K(std::string(100, 'v'))));
    ASSERT_TRUE(tx->commit());
  }
  crash(ds);
  o.max_memtable_size = 16 << 10;  // the replay now splits that segment
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 300u);
  EXPECT_GT(ds->tree()->level_table_counts()[0], 0u);
  crash(ds);
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 300u);
}

// At shutdown several memtables share log segments: the replayed rest of a segment sits in
// the memtable later commits went to, and each rotation leaves the batch that did not fit
// (logged in the old segment) in the new memtable. The shutdown flush writes them out one by
// one; when it stops half way and the machine goes down, the log must still hold whatever
// is not yet in a table.
TEST(RecoveryCrashTest, SegmentsSpanningMemtablesAtShutdownLoseNothing) {
  using Faults = FaultInjectionEnv::Faults;
  auto env = std::make_shared<FaultInjectionEnv>();
  auto o = mem_options(env, SyncMode::every());
  o.background_tasks = false;
  o.max_immutable_memtables = 1000;
  const auto crash = [&](std::shared_ptr<MervikDatastore>& ds) {
    env->set_faults(Faults{"", true, true, true, true, std::nullopt, std::nullopt});
    ds.reset();
    env->crash();
    env->clear_faults();
  };
  const auto count = [](MervikDatastore& ds) {
    auto tx = begin(ds, false);
    return *tx->count({K("k"), K("l")}, std::nullopt);
  };
  const auto commit = [](MervikDatastore& ds, int from, int to) {
    for (int i = from; i < to; ++i) {
      auto tx = begin(ds);
      ASSERT_TRUE(tx->set(K(fmt::format("k{:04}", i)), K(std::string(100, 'v'))));
      ASSERT_TRUE(tx->commit());
    }
  };
  o.max_memtable_size = 1 << 20;
  auto ds = open_ds(o);
  commit(*ds, 0, 300);
  crash(ds);
  o.max_memtable_size = 16 << 10;  // the replay splits that segment; its rest stays active
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  commit(*ds, 300, 600);  // rotations: frozen memtables, each sharing a segment with the next
  const auto frozen = ds->tree()->core().immutables.snapshot();
  ASSERT_GE(frozen.size(), 2u);
  // The shutdown flush writes the first frozen memtable, then fails on the second.
  env->set_faults(Faults{table_file_name(frozen[1].table_id), false, false, false, true,
                         std::nullopt, std::nullopt});
  ds->tree()->pipeline().shut_down();
  EXPECT_FALSE(ds->tree()->close());
  crash(ds);
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 600u);
  ASSERT_TRUE(ds->shutdown());
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  EXPECT_EQ(count(*ds), 600u);
}

}  // namespace
}  // namespace mervik::kvstore
