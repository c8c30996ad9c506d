#pragma once
// Percentiles of commit latencies, by nearest rank over every sample.

#include <cstdint>
#include <vector>

namespace quoms::bench {

struct LatencySummary {
  double p50_us = 0;
  double p99_us = 0;
  double max_us = 0;
};

// Sorts `nanos`; an empty list summarises to zeros.
LatencySummary summarize_latencies(std::vector<std::uint64_t> nanos);

}  // namespace quoms::bench
