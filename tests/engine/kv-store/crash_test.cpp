// Kill -9 at random points: a forked writer commits batches on the real disk and reports
// each acknowledged commit through a pipe; the parent kills it, reopens the store and
// checks that every acknowledged batch is there in full and that no batch is there in part.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/kv-store/posix_env.hpp"
#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;

constexpr int kKeysPerBatch = 6;
constexpr int kWriters = 3;

DatastoreOptions disk_options(const std::string& dir, SyncMode sync) {
  DatastoreOptions o;
  o.path = dir;
  o.env = posix_env();
  o.sync = sync;
  o.max_memtable_size = 32 << 10;  // frequent rotations, flushes and compactions
  o.level0_compaction_trigger = 2;
  o.max_bytes_for_level_base = 64 << 10;
  o.max_immutable_memtables = 4;
  o.block_cache_capacity = 1 << 20;
  o.grouped_commit.timeout = std::chrono::microseconds(200);
  o.grouped_commit.wait_threshold = 2;
  return o;
}

// Batch id: round, writer and sequence packed into one number reported through the pipe.
std::uint64_t batch_id(int round, int writer, std::uint64_t n) {
  return (std::uint64_t(round) << 48) | (std::uint64_t(writer) << 40) | n;
}

[[noreturn]] void writer_child(const std::string& dir, int round, SyncMode sync, int fd) {
  auto ds = MervikDatastore::open(disk_options(dir, sync));
  if (!ds) _exit(3);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      std::mt19937 rng(static_cast<unsigned>(round * 31 + w));
      for (std::uint64_t n = 0;; ++n) {
        const std::uint64_t id = batch_id(round, w, n);
        auto tx = (*ds)->transaction(true, false);
        if (!tx) _exit(4);
        auto& t = *tx->first;
        const std::string pad(rng() % 200, 'p');
        for (int j = 0; j < kKeysPerBatch; ++j)
          (void)t.set(K(fmt::format("b/{:016x}/{}", id, j)), K(fmt::format("{}{}", id, pad)));
        // Shared keys: each writer's high-water mark, overwritten by every batch.
        (void)t.set(K(fmt::format("w/{}/{}", round, w)), K(fmt::format("{}", n)));
        if (!t.commit()) _exit(5);
        if (::write(fd, &id, sizeof id) != sizeof id) _exit(6);
      }
    });
  }
  for (auto& t : threads) t.join();
  _exit(0);
}

TEST(CrashTest, KillNineKeepsEveryAcknowledgedBatchWhole) {
  const std::string dir = fmt::format("/tmp/mervik-crash-{}", ::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE(fmt::format("seed {}", seed));
  std::mt19937 rng(seed);
  std::set<std::uint64_t> acked;
  const int rounds = 20;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    const SyncMode sync = round % 3 == 0 ? SyncMode::every() : round % 3 == 1 ? SyncMode::never()
                                                                             : SyncMode::every_interval(std::chrono::milliseconds(5));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writer_child(dir, round, sync, fds[1]);
    }
    ::close(fds[1]);
    // Kill only once the writer is committing, so a slow build (sanitizers) still crashes it
    // mid-stream rather than before its first commit.
    std::uint64_t first = 0;
    ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
    acked.insert(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(15 + rng() % 80));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with " << WEXITSTATUS(status);
    std::uint64_t id = first;
    std::map<int, std::uint64_t> high;  // writer -> highest acknowledged batch number
    high[static_cast<int>((id >> 40) & 0xFF)] = id & 0xFFFFFFFFFFull;
    while (::read(fds[0], &id, sizeof id) == sizeof id) {
      acked.insert(id);
      const int w = static_cast<int>((id >> 40) & 0xFF);
      high[w] = std::max<std::uint64_t>(high[w], id & 0xFFFFFFFFFFull);
    }
    ::close(fds[0]);

    auto ds = open_ds(disk_options(dir, SyncMode::never()));
    ASSERT_TRUE(ds);
    auto tx = begin(*ds, false);
    auto all = tx->scan({K("b/"), K("b0")}, std::numeric_limits<std::uint32_t>::max(), 0, std::nullopt);
    ASSERT_TRUE(all) << all.error().text();
    std::map<std::uint64_t, int> found;
    for (auto& [k, v] : all->pairs) {
      const std::string key = S(k);
      const std::uint64_t bid = std::stoull(key.substr(2, 16), nullptr, 16);
      ASSERT_EQ(S(v).substr(0, std::to_string(bid).size()), std::to_string(bid));
      ++found[bid];
    }
    for (const auto& [bid, n] : found) ASSERT_EQ(n, kKeysPerBatch) << "batch " << bid << " is partial";
    for (auto a : acked) {
      if (found.contains(a)) continue;
      auto g = tx->get(K(fmt::format("b/{:016x}/0", a)), std::nullopt);
      FAIL() << "acknowledged batch " << a << " lost; point read finds it: " << (g && *g);
    }
    for (const auto& [w, n] : high) {
      auto v = tx->get(K(fmt::format("w/{}/{}", round, w)), std::nullopt);
      ASSERT_TRUE(v && *v);
      EXPECT_GE(std::stoull(S(**v)), n);
    }
    ASSERT_TRUE(tx->cancel());
    tx.reset();
    ds.reset();
  }
  EXPECT_GE(acked.size(), static_cast<std::size_t>(rounds));  // at least one commit a round
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mervik::kvstore
