// kv_bench: our storage engine against RocksDB, LMDB and SQLite on the same workloads, in
// one process, each store in its own temporary directory. Exits 1 when any store failed a
// workload (its rows are left out, never estimated).

#include <fmt/format.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/kv/bench_options.hpp"
#include "bench/kv/bench_report.hpp"
#include "bench/kv/lmdb_bench_store.hpp"
#include "bench/kv/mervik_bench_store.hpp"
#include "bench/kv/rocksdb_bench_store.hpp"
#include "bench/kv/sqlite_bench_store.hpp"
#include "bench/kv/temp_dir.hpp"
#include "bench/kv/workloads.hpp"

int main(int argc, char** argv) {
  using namespace quoms::bench;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = parse_options(args);
  if (!options) {
    fmt::print(stderr, "kv_bench: {}\n{}", options.error().text, usage_text());
    return 2;
  }
  if (options->help) {
    fmt::print("{}", usage_text());
    return 0;
  }

  // The engine logs its sync mode at open; keep standard output for the figures.
  auto logger = spdlog::stderr_logger_mt("kv_bench");
  logger->set_level(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));

  auto root = TempDir::create("kv_bench");
  if (!root) {
    fmt::print(stderr, "kv_bench: {}\n", root.error().text);
    return 1;
  }

  const std::pair<std::string_view, StoreFactory> stores[] = {
      {"mervik", make_mervik_bench_store},
      {"rocksdb", make_rocksdb_bench_store},
      {"lmdb", make_lmdb_bench_store},
      {"sqlite", make_sqlite_bench_store},
  };
  const std::function<bool(std::string_view)> selected = [&](std::string_view w) {
    return options->wants_workload(w);
  };
  Results results;
  for (const auto& [name, make] : stores)
    if (options->wants_store(name))
      run_workloads(make, options->sizes, selected, root->path(), results);

  const std::string report =
      options->json ? render_json(results, *options) : render_text(results, *options);
  std::fwrite(report.data(), 1, report.size(), stdout);
  for (const auto& f : results.failures)
    fmt::print(stderr, "kv_bench: {} failed on {}: {}\n", f.store, f.workload, f.text);
  return results.failures.empty() ? 0 : 1;
}
