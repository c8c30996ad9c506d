#include "bench/kv/bench_report.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace quoms::bench {
namespace {

const Figure* find_figure(const Results& r, std::string_view workload, std::string_view store) {
  for (const auto& f : r.figures)
    if (f.workload == workload && f.store == store) return &f;
  return nullptr;
}

std::string sizes_line(const BenchOptions& o) {
  const Sizes& s = o.sizes;
  return fmt::format(
      "kv_bench ({}): fills of {} x 100 B and {} x 4 KiB values (16 B keys, batches of {} / {}), "
      "{} point reads, {} scans of {} each way, {} commits no-sync / {} sync per writer count",
      o.quick ? "quick" : "full", s.keys, s.large_keys, s.fill_batch, s.large_fill_batch, s.reads,
      s.scans, s.scan_length, s.commits_nosync, s.commits_sync);
}

}  // namespace

std::vector<Ratio> compute_ratios(const Results& results) {
  std::vector<Ratio> out;
  for (const auto& workload : workload_names()) {
    const Figure* ours = find_figure(results, workload, kOurStore);
    if (!ours) continue;
    for (std::string_view peer : {"rocksdb", "lmdb", "sqlite"}) {
      const Figure* theirs = find_figure(results, workload, peer);
      if (!theirs) continue;
      double x = 0;
      if (is_latency_workload(workload)) {
        if (!ours->latency || !theirs->latency || ours->latency->p99_us <= 0) continue;
        x = theirs->latency->p99_us / ours->latency->p99_us;
      } else {
        if (theirs->ops_per_sec() <= 0) continue;
        x = ours->ops_per_sec() / theirs->ops_per_sec();
      }
      out.push_back({workload, std::string(peer), x});
    }
  }
  return out;
}

std::string render_text(const Results& results, const BenchOptions& options) {
  std::string out = sizes_line(options) + "\n\n";
  out += fmt::format("{:<18} {:<8} {:>10} {:>9} {:>12} {:>9} {:>10} {:>10}\n", "workload", "store",
                     "ops", "seconds", "ops/s", "MB/s", "p50_us", "p99_us");
  for (const auto& workload : workload_names()) {
    for (const auto& f : results.figures) {
      if (f.workload != workload) continue;
      const std::string p50 = f.latency ? fmt::format("{:.1f}", f.latency->p50_us) : "-";
      const std::string p99 = f.latency ? fmt::format("{:.1f}", f.latency->p99_us) : "-";
      out +=
          fmt::format("{:<18} {:<8} {:>10} {:>9.3f} {:>12.0f} {:>9.1f} {:>10} {:>10}\n", f.workload,
                      f.store, f.ops, f.seconds, f.ops_per_sec(), f.mb_per_sec(), p50, p99);
    }
  }
  if (!results.failures.empty()) {
    out += "\n";
    for (const auto& e : results.failures)
      out += fmt::format("failed {} {}: {}\n", e.workload, e.store, e.text);
  }
  out += "\n";
  for (const auto& r : compute_ratios(results))
    out += fmt::format("ratio {} {} {:.2f}\n", r.workload, r.peer, r.value);
  return out;
}

std::string render_json(const Results& results, const BenchOptions& options) {
  nlohmann::json figures = nlohmann::json::array();
  for (const auto& f : results.figures) {
    nlohmann::json j = {{"workload", f.workload},
                        {"store", f.store},
                        {"ops", f.ops},
                        {"bytes", f.bytes},
                        {"seconds", f.seconds},
                        {"ops_per_sec", f.ops_per_sec()},
                        {"mb_per_sec", f.mb_per_sec()}};
    if (f.latency) {
      j["p50_us"] = f.latency->p50_us;
      j["p99_us"] = f.latency->p99_us;
      j["max_us"] = f.latency->max_us;
    }
    figures.push_back(std::move(j));
  }
  nlohmann::json ratios = nlohmann::json::array();
  for (const auto& r : compute_ratios(results))
    ratios.push_back({{"workload", r.workload}, {"peer", r.peer}, {"ratio", r.value}});
  nlohmann::json failures = nlohmann::json::array();
  for (const auto& e : results.failures)
    failures.push_back({{"workload", e.workload}, {"store", e.store}, {"error", e.text}});
  const Sizes& s = options.sizes;
  nlohmann::json doc = {
      {"mode", options.quick ? "quick" : "full"},
      {"sizes",
       {{"keys", s.keys},
        {"large_keys", s.large_keys},
        {"reads", s.reads},
        {"scans", s.scans},
        {"scan_length", s.scan_length},
        {"fill_batch", s.fill_batch},
        {"large_fill_batch", s.large_fill_batch},
        {"commits_nosync", s.commits_nosync},
        {"commits_sync", s.commits_sync}}},
      {"figures", std::move(figures)},
      {"ratios", std::move(ratios)},
      {"failures", std::move(failures)},
  };
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace quoms::bench
