// Failures of the file layer (failed fsync, a full disk, short writes, failed table and
// manifest writes, a power cut) surface as errors to committers, never as success, and a
// crash afterwards loses nothing that was acknowledged.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;
using Faults = FaultInjectionEnv::Faults;

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_shared<FaultInjectionEnv>();
    opts = mem_options(env, SyncMode::every());
    opts.max_memtable_size = 16 << 10;
    opts.grouped_commit.timeout = std::chrono::microseconds(100);
    ds = open_ds(opts);
    ASSERT_TRUE(ds);
  }

  kvs::KvsResult<void> commit_one(const std::string& k, const std::string& v = "v") {
    auto tx = begin(*ds);
    if (auto r = tx->set(K(k), K(v)); !r) return r;
    return tx->commit();
  }

  std::optional<std::string> read(const std::string& k) {
    auto tx = begin(*ds, false);
    auto v = tx->get(K(k), std::nullopt);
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

  std::shared_ptr<FaultInjectionEnv> env;
  DatastoreOptions opts;
  std::shared_ptr<MervikDatastore> ds;
};

TEST_F(FaultTest, FailedFsyncFailsTheCommitAndTheStoreRefusesLaterOnes) {
  ASSERT_TRUE(commit_one("a"));
  env->set_faults(Faults{"wal", true, false, false, false, std::nullopt, std::nullopt});
  auto b = commit_one("b");
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error().kind(), kvs::KvsError::Kind::Transaction);
  EXPECT_NE(b.error().text().find("WAL error"), std::string::npos) << b.error().text();
  // Reported failed, so never visible.
  EXPECT_EQ(read("b"), std::nullopt);
  env->clear_faults();
  // Nothing is known of the log's durable state any more: later commits fail too.
  EXPECT_FALSE(commit_one("c"));
  crash_and_reopen();
  EXPECT_EQ(read("a"), "v");
  EXPECT_EQ(read("c"), std::nullopt);
  ASSERT_TRUE(commit_one("d"));
  EXPECT_EQ(read("d"), "v");
}

TEST_F(FaultTest, FullDiskFailsCommitsAndKeepsTheAcknowledgedOnes) {
  std::vector<std::string> acked;
  env->set_faults(Faults{"wal", false, false, false, false, 4000, std::nullopt});
  int failures = 0;
  for (int i = 0; i < 100 && failures < 3; ++i) {
    const std::string k = fmt::format("k{:03}", i);
    auto r = commit_one(k, std::string(50, 'x'));
    if (r) {
      acked.push_back(k);
    } else {
      ++failures;
      EXPECT_EQ(read(k), std::nullopt);
    }
  }
  ASSERT_GT(failures, 0);
  ASSERT_FALSE(acked.empty());
  crash_and_reopen();
  for (const auto& k : acked) EXPECT_EQ(read(k), std::string(50, 'x')) << k;
}

TEST_F(FaultTest, ShortWritesEverywhereLoseNothing) {
  env->set_faults(Faults{"", false, false, false, false, std::nullopt, std::size_t{5}});
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(commit_one(fmt::format("k{:03}", i), std::string(100, 'y')));
  env->clear_faults();
  crash_and_reopen();
  auto tx = begin(*ds, false);
  EXPECT_EQ(*tx->count({K("k"), K("l")}, std::nullopt), 300u);
}

TEST_F(FaultTest, FailedTableWriteStopsCommitsAndKeepsTheLog) {
  // Table files cannot be made durable: the first flush fails in the background.
  env->set_faults(Faults{"sstables", true, false, false, false, std::nullopt, std::nullopt});
  std::vector<std::string> acked;
  std::optional<kvs::KvsError> refused;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int i = 0; !refused && std::chrono::steady_clock::now() < deadline; ++i) {
    const std::string k = fmt::format("k{:05}", i);
    auto r = commit_one(k, std::string(200, 'z'));
    if (r)
      acked.push_back(k);
    else
      refused = r.error();
  }
  ASSERT_TRUE(refused) << "commits kept succeeding after a failed flush";
  EXPECT_NE(refused->text().find("Failed to flush memtable to SST"), std::string::npos)
      << refused->text();
  crash_and_reopen();
  auto tx = begin(*ds, false);
  EXPECT_EQ(*tx->count({K("k"), K("l")}, std::nullopt), acked.size());
}

// A batch that reached the log but not the memtable (the rotation it needed failed) would
// come back at the next open: no later commit may build on the state that lacks it.
TEST(FaultNoSyncTest, FailedRotationStopsLaterCommits) {
  auto env = std::make_shared<FaultInjectionEnv>();
  auto o = mem_options(env, SyncMode::never());
  o.max_memtable_size = 16 << 10;
  o.background_tasks = false;
  auto ds = open_ds(o);
  ASSERT_TRUE(ds);
  env->set_faults(Faults{"wal", false, true, false, false, std::nullopt, std::nullopt});
  kvs::KvsResult<void> r;
  int i = 0;
  for (; i < 200 && r; ++i) {
    auto tx = begin(*ds);
    ASSERT_TRUE(tx->set(K(fmt::format("k{:03}", i)), K(std::string(500, 'v'))));
    r = tx->commit();
  }
  ASSERT_FALSE(r) << "no rotation was needed";
  EXPECT_NE(r.error().text().find("Failed to rotate WAL before memtable rotation"),
            std::string::npos)
      << r.error().text();
  env->clear_faults();
  auto tx = begin(*ds);
  ASSERT_TRUE(tx->set(K("after"), K("x")));
  auto later = tx->commit();
  ASSERT_FALSE(later);
  EXPECT_NE(later.error().text().find("Failed to rotate WAL before memtable rotation"),
            std::string::npos)
      << later.error().text();
}

TEST_F(FaultTest, PowerCutAtRandomPointsKeepsAcknowledgedCommits) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> acked_count{0};
    std::vector<std::vector<std::string>> acked(3);
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
      writers.emplace_back([&, w] {
        for (int i = 0; !stop.load(); ++i) {
          auto tx = begin(*ds);
          std::vector<std::string> keys;
          for (int j = 0; j < 3; ++j)
            keys.push_back(fmt::format("r{}/w{}/{:05}/{}", round, w, i, j));
          for (const auto& k : keys) (void)tx->set(K(k), K("x"));
          if (tx->commit()) {
            acked[w].push_back(keys.front().substr(0, keys.front().size() - 2));
            ++acked_count;
          }
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    // A loaded machine may not have acknowledged anything yet.
    for (int i = 0; i < 1000 && acked_count.load() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The power goes: from now on nothing more reaches stable storage.
    env->set_faults(Faults{"", true, true, true, true, std::nullopt, std::nullopt});
    stop = true;
    for (auto& t : writers) t.join();
    ds.reset();
    env->crash();
    env->clear_faults();
    ds = open_ds(opts);
    ASSERT_TRUE(ds);
    auto tx = begin(*ds, false);
    auto all = tx->keys({K(fmt::format("r{}/", round)), K(fmt::format("r{}0", round))},
                        std::numeric_limits<std::uint32_t>::max(), 0, std::nullopt);
    ASSERT_TRUE(all);
    std::map<std::string, int> batches;
    for (const auto& k : all->keys) {
      const std::string s = S(k);
      ++batches[s.substr(0, s.size() - 2)];
    }
    for (const auto& [b, n] : batches) EXPECT_EQ(n, 3) << "partial batch " << b;
    std::size_t total = 0;
    for (const auto& list : acked) {
      total += list.size();
      for (const auto& b : list) EXPECT_TRUE(batches.contains(b)) << "lost " << b;
    }
    EXPECT_GT(total, 0u);
  }
}

}  // namespace
}  // namespace mervik::kvstore
