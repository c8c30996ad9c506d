#include "bench/kv/workloads.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <system_error>
#include <thread>

#include "bench/kv/key_space.hpp"
#include "bench/kv/temp_dir.hpp"

namespace quoms::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSmallValue = 100;
constexpr std::size_t kLargeValue = 4096;
// Reads and scans take a fresh snapshot this often, as short transactions would.
constexpr std::uint64_t kOpsPerSnapshot = 1000;
constexpr unsigned kWriterCounts[] = {1, 4, 16};

constexpr std::string_view kFillSeqSmall = "fill_seq_100b";
constexpr std::string_view kFillRandomSmall = "fill_random_100b";
constexpr std::string_view kFillSeqLarge = "fill_seq_4k";
constexpr std::string_view kFillRandomLarge = "fill_random_4k";
constexpr std::string_view kReadRandom = "read_random";
constexpr std::string_view kScanForward = "scan_forward";
constexpr std::string_view kScanReverse = "scan_reverse";

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string commit_workload(SyncMode mode, unsigned writers) {
  return fmt::format("commit_{}_w{}", mode == SyncMode::NoSync ? "nosync" : "sync", writers);
}

BenchResult<Figure> fill(BenchStore& store, const KeySpace& ks,
                         const std::vector<std::uint64_t>& order, std::uint32_t batch) {
  std::vector<KeyText> keys(batch);
  std::vector<KeyValue> entries;
  entries.reserve(batch);
  const auto t0 = Clock::now();
  for (std::size_t at = 0; at < order.size(); at += batch) {
    const std::size_t n = std::min<std::size_t>(batch, order.size() - at);
    entries.clear();
    for (std::size_t i = 0; i < n; ++i) {
      keys[i] = key_text(order[at + i]);
      entries.push_back({keys[i].view(), ks.value(order[at + i])});
    }
    if (auto r = store.put_batch(entries); !r) return std::unexpected(r.error());
  }
  Figure f;
  f.seconds = seconds_since(t0);
  f.ops = order.size();
  f.bytes = f.ops * (kKeySize + ks.value_size());
  return f;
}

BenchResult<Figure> read_random(BenchStore& store, const KeySpace& ks,
                                const std::vector<std::uint64_t>& picks) {
  std::string value;
  Figure f;
  const auto t0 = Clock::now();
  for (std::size_t at = 0; at < picks.size(); at += kOpsPerSnapshot) {
    auto reader = store.reader();
    if (!reader) return std::unexpected(reader.error());
    const std::size_t end = std::min<std::size_t>(picks.size(), at + kOpsPerSnapshot);
    for (std::size_t i = at; i < end; ++i) {
      const KeyText key = key_text(picks[i]);
      auto found = (*reader)->get(key.view(), value);
      if (!found) return std::unexpected(found.error());
      if (!*found) return bench_fail(fmt::format("key {} is missing", key.view()));
      if (value != ks.value(picks[i]))
        return bench_fail(fmt::format("key {} reads a wrong value", key.view()));
      f.bytes += kKeySize + value.size();
    }
  }
  f.seconds = seconds_since(t0);
  f.ops = picks.size();
  return f;
}

BenchResult<Figure> scan(BenchStore& store, const KeySpace& ks,
                         const std::vector<std::uint64_t>& starts, std::uint32_t length,
                         bool reverse) {
  Figure f;
  std::uint64_t seen = 0;
  std::uint64_t expected = 0;
  std::uint64_t start = 0;
  std::string fault;
  const EntryVisitor visit = [&](std::string_view k, std::string_view v) {
    if (fault.empty()) {
      const std::uint64_t want = reverse ? start - seen : start + seen;
      if (seen >= expected)
        fault = fmt::format("a scan from {} returned more than {} entries", key_text(start).view(),
                            expected);
      else if (k != key_text(want).view() || v != ks.value(want))
        fault = fmt::format("a scan from {} returned a wrong entry at {}", key_text(start).view(),
                            seen);
    }
    f.bytes += k.size() + v.size();
    ++seen;
  };
  const auto t0 = Clock::now();
  for (std::size_t at = 0; at < starts.size(); at += kOpsPerSnapshot) {
    auto reader = store.reader();
    if (!reader) return std::unexpected(reader.error());
    const std::size_t end = std::min<std::size_t>(starts.size(), at + kOpsPerSnapshot);
    for (std::size_t i = at; i < end; ++i) {
      start = starts[i];
      seen = 0;
      expected = std::min<std::uint64_t>(length, reverse ? start + 1 : ks.count() - start);
      const KeyText key = key_text(start);
      auto n = (*reader)->scan(key.view(), length, reverse, visit);
      if (!n) return std::unexpected(n.error());
      if (!fault.empty()) return bench_fail(fault);
      if (*n != expected || seen != expected)
        return bench_fail(
            fmt::format("a scan from {} returned {} entries, not {}", key.view(), seen, expected));
    }
  }
  f.seconds = seconds_since(t0);
  f.ops = starts.size();
  return f;
}

// `total` single-entry commits shared among `writers` threads, each timed on its own.
BenchResult<Figure> commits(BenchStore& store, const KeySpace& ks, unsigned writers,
                            std::uint64_t total) {
  const std::uint64_t per_writer = std::max<std::uint64_t>(1, total / writers);
  std::vector<std::vector<std::uint64_t>> latencies(writers);
  std::vector<std::optional<BenchError>> errors(writers);
  std::latch go(1);
  std::atomic<bool> abandon{false};
  const auto writer = [&](unsigned w) {
    latencies[w].reserve(per_writer);
    go.wait();
    if (abandon.load()) return;
    for (std::uint64_t i = 0; i < per_writer; ++i) {
      const std::uint64_t index = w * per_writer + i;
      const KeyText key = key_text(index);
      const KeyValue entry{key.view(), ks.value(index)};
      const auto t0 = Clock::now();
      auto r = store.put_batch(std::span(&entry, 1));
      const auto ns =
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
      if (!r) {
        errors[w] = r.error();
        return;
      }
      latencies[w].push_back(static_cast<std::uint64_t>(ns));
    }
  };
  std::vector<std::thread> threads;
  try {
    for (unsigned w = 0; w < writers; ++w) threads.emplace_back(writer, w);
  } catch (const std::system_error& e) {
    abandon = true;
    go.count_down();
    for (auto& t : threads) t.join();
    return bench_fail(std::string("cannot start a writer thread: ") + e.what());
  }
  const auto t0 = Clock::now();
  go.count_down();
  for (auto& t : threads) t.join();
  const double seconds = seconds_since(t0);
  for (const auto& e : errors)
    if (e) return std::unexpected(*e);

  std::vector<std::uint64_t> all;
  all.reserve(per_writer * writers);
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  Figure f;
  f.seconds = seconds;
  f.ops = all.size();
  f.bytes = f.ops * (kKeySize + ks.value_size());
  f.latency = summarize_latencies(std::move(all));
  return f;
}

// One workload's store: its own directory, opened in the given mode.
struct OpenStore {
  TempDir dir;
  std::unique_ptr<BenchStore> store;
};

BenchResult<OpenStore> open_fresh(const StoreFactory& make, const std::filesystem::path& root,
                                  std::string_view label, SyncMode mode) {
  auto dir = TempDir::create_in(root, label);
  if (!dir) return std::unexpected(dir.error());
  auto store = make();
  if (auto r = store->open(dir->path(), mode); !r) return std::unexpected(r.error());
  return OpenStore{std::move(*dir), std::move(store)};
}

class Runner {
 public:
  Runner(const StoreFactory& make, const Sizes& sizes,
         const std::function<bool(std::string_view)>& selected, const std::filesystem::path& root,
         Results& out)
      : make_(make),
        sizes_(sizes),
        selected_(selected),
        root_(root),
        out_(out),
        name_(make()->name()) {}

  void run() {
    const KeySpace small(sizes_.keys, kSmallValue, 1);
    const KeySpace large(sizes_.large_keys, kLargeValue, 2);
    run_fill(kFillSeqSmall, small, false, sizes_.fill_batch);
    run_fill(kFillRandomSmall, small, true, sizes_.fill_batch);
    run_fill(kFillSeqLarge, large, false, sizes_.large_fill_batch);
    run_fill(kFillRandomLarge, large, true, sizes_.large_fill_batch);
    for (SyncMode mode : {SyncMode::NoSync, SyncMode::SyncEachCommit})
      for (unsigned writers : kWriterCounts) run_commits(small, mode, writers);
  }

 private:
  bool wants_reads() const {
    return selected_(kReadRandom) || selected_(kScanForward) || selected_(kScanReverse);
  }

  void progress(std::string_view workload) const {
    fmt::print(stderr, "kv_bench: {} {}\n", workload, name_);
    std::fflush(stderr);
  }

  void fail(std::string_view workload, const BenchError& e) {
    out_.failures.push_back({std::string(workload), name_, e.text});
  }

  void record(std::string_view workload, BenchResult<Figure> r) {
    if (!r) return fail(workload, r.error());
    r->workload = workload;
    r->store = name_;
    out_.figures.push_back(std::move(*r));
  }

  // Closes a store and lets the system write back what it holds, so the next workload
  // does not pay for this one's dirty pages.
  BenchResult<void> settle(OpenStore& s) {
    auto r = s.store->close();
    s.store.reset();
    ::sync();
    return r;
  }

  void run_fill(std::string_view workload, const KeySpace& ks, bool random, std::uint32_t batch) {
    // The reads use the store of the random 100-byte fill, which runs for them if need be.
    const bool feeds_reads = workload == kFillRandomSmall && wants_reads();
    if (!selected_(workload) && !feeds_reads) return;
    progress(workload);
    auto s = open_fresh(make_, root_, fmt::format("{}-{}", name_, workload), SyncMode::NoSync);
    if (!s) return fail(workload, s.error());
    std::vector<std::uint64_t> order = ks.shuffled(7);
    if (!random) std::sort(order.begin(), order.end());
    auto figure = fill(*s->store, ks, order, batch);
    order = {};
    auto closed = settle(*s);
    const bool filled = figure && closed;
    if (figure && !closed) figure = std::unexpected(closed.error());
    if (selected_(workload)) record(workload, std::move(figure));
    if (feeds_reads) {
      if (filled) {
        run_reads(s->dir, ks);
      } else {
        for (std::string_view w : {kReadRandom, kScanForward, kScanReverse})
          if (selected_(w)) fail(w, BenchError{"its store could not be filled"});
      }
    }
  }

  void run_reads(const TempDir& dir, const KeySpace& ks) {
    // Reopened, so the reads also check that everything written came back.
    auto store = make_();
    if (auto r = store->open(dir.path(), SyncMode::NoSync); !r) {
      for (std::string_view w : {kReadRandom, kScanForward, kScanReverse})
        if (selected_(w)) fail(w, r.error());
      return;
    }
    if (selected_(kReadRandom)) {
      progress(kReadRandom);
      record(kReadRandom, read_random(*store, ks, ks.draws(sizes_.reads, 11)));
    }
    if (selected_(kScanForward)) {
      progress(kScanForward);
      record(kScanForward, scan(*store, ks, ks.draws(sizes_.scans, 13), sizes_.scan_length, false));
    }
    if (selected_(kScanReverse)) {
      progress(kScanReverse);
      record(kScanReverse, scan(*store, ks, ks.draws(sizes_.scans, 17), sizes_.scan_length, true));
    }
    if (auto r = store->close(); !r) fail("close after reads", r.error());
  }

  void run_commits(const KeySpace& ks, SyncMode mode, unsigned writers) {
    const std::string workload = commit_workload(mode, writers);
    if (!selected_(workload)) return;
    progress(workload);
    auto s = open_fresh(make_, root_, fmt::format("{}-{}", name_, workload), mode);
    if (!s) return fail(workload, s.error());
    const std::uint64_t total =
        mode == SyncMode::NoSync ? sizes_.commits_nosync : sizes_.commits_sync;
    auto figure = commits(*s->store, ks, writers, total);
    if (auto closed = settle(*s); figure && !closed) figure = std::unexpected(closed.error());
    record(workload, std::move(figure));
  }

  const StoreFactory& make_;
  const Sizes& sizes_;
  const std::function<bool(std::string_view)>& selected_;
  const std::filesystem::path& root_;
  Results& out_;
  std::string name_;
};

}  // namespace

const std::vector<std::string>& workload_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{std::string(kFillSeqSmall),   std::string(kFillRandomSmall),
                               std::string(kReadRandom),     std::string(kScanForward),
                               std::string(kScanReverse),    std::string(kFillSeqLarge),
                               std::string(kFillRandomLarge)};
    for (SyncMode mode : {SyncMode::NoSync, SyncMode::SyncEachCommit})
      for (unsigned writers : kWriterCounts) n.push_back(commit_workload(mode, writers));
    return n;
  }();
  return names;
}

bool is_latency_workload(std::string_view workload) {
  return workload.starts_with("commit_");
}

void run_workloads(const StoreFactory& make_store, const Sizes& sizes,
                   const std::function<bool(std::string_view)>& selected,
                   const std::filesystem::path& root, Results& out) {
  Runner(make_store, sizes, selected, root, out).run();
}

}  // namespace quoms::bench
