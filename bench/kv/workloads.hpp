#pragma once
// The workloads and the figures they yield. Every workload runs on a fresh store in its own
// directory, except the reads and scans, which reopen the store that `fill_random_100b`
// left. Fills write batches under "no sync"; the commit workloads time single-key commits
// from 1, 4 and 16 writers in both sync modes. Every read and scan checks what it gets, so
// a store that loses or garbles data fails instead of being timed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/kv/bench_store.hpp"
#include "bench/kv/latency_stats.hpp"

namespace quoms::bench {

struct Sizes {
  std::uint64_t keys = 0;        // 100-byte fills, and the store the reads use
  std::uint64_t large_keys = 0;  // 4 KiB fills
  std::uint64_t reads = 0;
  std::uint64_t scans = 0;  // per direction
  std::uint32_t scan_length = 100;
  std::uint32_t fill_batch = 1000;  // entries per commit, 100-byte values
  std::uint32_t large_fill_batch = 100;
  std::uint64_t commits_nosync = 0;  // per writer count, shared among the writers
  std::uint64_t commits_sync = 0;
};

struct Figure {
  std::string workload;
  std::string store;
  std::uint64_t ops = 0;    // entries written or read, scans, or commits
  std::uint64_t bytes = 0;  // key and value bytes moved
  double seconds = 0;
  std::optional<LatencySummary> latency;  // commit workloads only

  double ops_per_sec() const { return seconds > 0 ? static_cast<double>(ops) / seconds : 0; }
  double mb_per_sec() const {
    return seconds > 0 ? static_cast<double>(bytes) / seconds / (1024.0 * 1024.0) : 0;
  }
};

struct Failure {
  std::string workload;
  std::string store;
  std::string text;
};

struct Results {
  std::vector<Figure> figures;
  std::vector<Failure> failures;
};

// Every workload's name, in running order.
const std::vector<std::string>& workload_names();
// Whether a latency workload (compared by p99) rather than a throughput one.
bool is_latency_workload(std::string_view workload);

// Runs the workloads for which `selected` holds on one store, in directories under `root`.
void run_workloads(const StoreFactory& make_store, const Sizes& sizes,
                   const std::function<bool(std::string_view)>& selected,
                   const std::filesystem::path& root, Results& out);

}  // namespace quoms::bench
