#pragma once
// What kv_bench prints: the raw figures, then one `ratio <workload> <peer> <x>` line per
// workload and peer where both were measured. x is our throughput over the peer's (above 1:
// we are faster); for the commit workloads, the peer's p99 latency over ours. Nothing is
// printed for a pair where either side failed.

#include <string>
#include <vector>

#include "bench/kv/bench_options.hpp"
#include "bench/kv/workloads.hpp"

namespace quoms::bench {

inline constexpr std::string_view kOurStore = "mervik";

struct Ratio {
  std::string workload;
  std::string peer;
  double value = 0;
};

std::vector<Ratio> compute_ratios(const Results& results);

std::string render_text(const Results& results, const BenchOptions& options);
std::string render_json(const Results& results, const BenchOptions& options);

}  // namespace quoms::bench
