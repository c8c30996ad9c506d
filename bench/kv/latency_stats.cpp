#include "bench/kv/latency_stats.hpp"

#include <algorithm>
#include <cmath>

namespace quoms::bench {
namespace {

double rank(const std::vector<std::uint64_t>& sorted, double p) {
  // Nearest rank: the smallest sample with at least p of them at or below it.
  auto r = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  r = std::clamp<std::size_t>(r, 1, sorted.size());
  return static_cast<double>(sorted[r - 1]) / 1000.0;
}

}  // namespace

LatencySummary summarize_latencies(std::vector<std::uint64_t> nanos) {
  if (nanos.empty()) return {};
  std::sort(nanos.begin(), nanos.end());
  return {rank(nanos, 0.50), rank(nanos, 0.99), static_cast<double>(nanos.back()) / 1000.0};
}

}  // namespace quoms::bench
