#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/kv-store/commit_pipeline.hpp"
#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace std::chrono_literals;
using namespace mervik::kvstore::testing;

// A store whose apply step the test holds back.
class FakeEnv final : public CommitEnv {
 public:
  std::uint64_t current_wal_segment() override { return 0; }
  Result<Batch> write_batch(const Batch& b, SequenceNumber, bool) override { return b; }
  Status apply_batch(const PreparedBatch& p) override {
    if (p.batch.starting_seq() == hold_seq) held.get_future().wait();
    return {};
  }
  Status check_background_error() override { return {}; }
  SequenceNumber oldest_pinned_sequence() override { return 0; }
  void durability_failed(const StorageError&) override {}

  SequenceNumber hold_seq = 0;
  std::promise<void> held;
};

Batch one(std::string_view k) {
  Batch b;
  EXPECT_TRUE(b.add(2, as_bytes(k), as_bytes("v"), 1));
  return b;
}

TEST(PipelineTest, PublishesInSequenceOrderWhateverTheApplyOrder) {
  FakeEnv env;
  auto stall = std::make_shared<WriteStallController>([] { return std::pair<std::uint64_t, std::uint64_t>{0, 0}; }, 2, 12);
  CommitPipeline p(env, stall);
  env.hold_seq = 1;  // A's apply waits
  auto a = std::async(std::launch::async, [&] { return p.commit(one("a"), 0, false); });
  while (p.next_seq() < 2) std::this_thread::yield();
  auto b = std::async(std::launch::async, [&] { return p.commit(one("b"), 0, false); });
  // B is applied but A is not: B does not return and nothing is visible.
  EXPECT_EQ(b.wait_for(50ms), std::future_status::timeout);
  EXPECT_EQ(p.visible(), 0u);
  env.held.set_value();
  ASSERT_TRUE(a.get());
  ASSERT_TRUE(b.get());
  EXPECT_EQ(p.visible(), 2u);
}

TEST(PipelineTest, ConflictAndEmptyAndShutDown) {
  FakeEnv env;
  auto stall = std::make_shared<WriteStallController>([] { return std::pair<std::uint64_t, std::uint64_t>{0, 0}; }, 2, 12);
  CommitPipeline p(env, stall);
  ASSERT_TRUE(p.commit(one("k"), 0, false));
  auto c = p.commit(one("k"), 0, false);  // read before the first commit
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().text(), "Transaction write conflict");
  ASSERT_TRUE(p.commit(one("k"), 1, false));
  ASSERT_TRUE(p.commit(Batch(), 0, false));
  p.shut_down();
  EXPECT_EQ(p.commit(one("x"), 9, false).error().text(), "Pipeline stall");
}

TEST(WriteStallTest, WaitsWhileBackloggedAndFailsWhenClosed) {
  std::atomic<std::uint64_t> frozen{2}, l0{0};
  WriteStallController c([&] { return std::pair<std::uint64_t, std::uint64_t>{frozen.load(), l0.load()}; }, 2, 12);
  EXPECT_EQ(c.stall_reason(), WriteStallReason::MemtableLimit);
  frozen = 1;
  l0 = 12;
  EXPECT_EQ(c.stall_reason(), WriteStallReason::L0FileLimit);
  auto w = std::async(std::launch::async, [&] { return c.wait_for_capacity(); });
  EXPECT_EQ(w.wait_for(30ms), std::future_status::timeout);
  l0 = 3;
  c.wake();
  ASSERT_TRUE(w.get());
  l0 = 12;
  auto w2 = std::async(std::launch::async, [&] { return c.wait_for_capacity(); });
  EXPECT_EQ(w2.wait_for(30ms), std::future_status::timeout);
  c.close();
  auto r = w2.get();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Pipeline stall");
}

TEST(GroupedCommitTest, ConcurrentCommitsShareForcedWrites) {
  auto env = std::make_shared<MemEnv>();
  auto o = mem_options(env, SyncMode::every());
  o.grouped_commit.wait_threshold = 2;
  o.grouped_commit.timeout = 2ms;
  auto ds = open_ds(o);
  ASSERT_TRUE(ds);
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        auto tx = begin(*ds);
        ASSERT_TRUE(tx->set(K(fmt::format("t{}/{}", t, i)), K("v")));
        ASSERT_TRUE(tx->commit());
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_LT(ds->coordinator()->syncs(), std::uint64_t{kThreads * kEach});
  // A commit after shutdown began is refused as such.
  auto late = begin(*ds);
  ASSERT_TRUE(late->set(K("late"), K("v")));
  ds->coordinator()->shutdown();
  auto r = late->commit();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "The datastore is shutting down");
}

}  // namespace
}  // namespace mervik::kvstore
