#pragma once
// kv_bench's command line: --quick (sizes that finish within a minute), --json, --stores=
// and --workloads= (comma lists; an item that is a workload's full name picks that one,
// any other item every workload whose name contains it),
// --keys= and --large-keys= to override the fill sizes, --help.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/kv/bench_store.hpp"
#include "bench/kv/workloads.hpp"

namespace quoms::bench {

struct BenchOptions {
  bool quick = false;
  bool json = false;
  bool help = false;
  std::vector<std::string> stores;     // empty: all
  std::vector<std::string> workloads;  // empty: all
  Sizes sizes;

  bool wants_store(std::string_view name) const;
  bool wants_workload(std::string_view name) const;
};

Sizes full_sizes();
Sizes quick_sizes();

BenchResult<BenchOptions> parse_options(std::span<const std::string_view> args);

std::string_view usage_text();

}  // namespace quoms::bench
