#include "bench/kv/bench_options.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace quoms::bench {
namespace {

std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const auto comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

Sizes full_sizes() {
  Sizes s;
  s.keys = 1'000'000;
  s.large_keys = 1'000'000;
  s.reads = 1'000'000;
  s.scans = 100'000;
  s.commits_nosync = 50'000;
  s.commits_sync = 2'000;
  return s;
}

Sizes quick_sizes() {
  Sizes s;
  s.keys = 50'000;
  s.large_keys = 5'000;
  s.reads = 50'000;
  s.scans = 5'000;
  s.commits_nosync = 8'000;
  s.commits_sync = 128;
  return s;
}

bool BenchOptions::wants_store(std::string_view name) const {
  return stores.empty() || std::ranges::find(stores, name) != stores.end();
}

bool BenchOptions::wants_workload(std::string_view name) const {
  // A full name picks that workload alone ("commit_sync_w1" is not also "commit_sync_w16");
  // anything else picks every workload whose name contains it.
  const auto& all = workload_names();
  return workloads.empty() || std::ranges::any_of(workloads, [&](const std::string& w) {
           if (std::ranges::find(all, w) != all.end()) return name == w;
           return name.find(w) != name.npos;
         });
}

BenchResult<BenchOptions> parse_options(std::span<const std::string_view> args) {
  BenchOptions o;
  std::optional<std::uint64_t> keys;
  std::optional<std::uint64_t> large_keys;
  for (std::string_view a : args) {
    const auto value_of = [&](std::string_view flag) -> std::optional<std::string_view> {
      if (!a.starts_with(flag) || a.size() <= flag.size() || a[flag.size()] != '=')
        return std::nullopt;
      return a.substr(flag.size() + 1);
    };
    if (a == "--quick") {
      o.quick = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (auto v = value_of("--stores")) {
      o.stores = split_list(*v);
    } else if (auto v = value_of("--workloads")) {
      o.workloads = split_list(*v);
    } else if (auto v = value_of("--keys")) {
      if (!(keys = parse_count(*v))) return bench_fail("--keys wants a positive count");
    } else if (auto v = value_of("--large-keys")) {
      if (!(large_keys = parse_count(*v))) return bench_fail("--large-keys wants a positive count");
    } else {
      return bench_fail("unknown argument: " + std::string(a));
    }
  }
  for (const auto& s : o.stores)
    if (s != "mervik" && s != "rocksdb" && s != "lmdb" && s != "sqlite")
      return bench_fail("unknown store: " + s);
  o.sizes = o.quick ? quick_sizes() : full_sizes();
  if (keys) o.sizes.keys = *keys;
  if (large_keys) o.sizes.large_keys = *large_keys;
  return o;
}

std::string_view usage_text() {
  return "usage: kv_bench [--quick] [--json] [--stores=mervik,rocksdb,lmdb,sqlite]\n"
         "                [--workloads=NAME,...] [--keys=N] [--large-keys=N]\n"
         "  --quick       every workload at a size that finishes within a minute\n"
         "  --json        print the figures and ratios as JSON\n"
         "  --stores      the stores to measure (default: all four)\n"
         "  --workloads   a full workload name, or text picking every workload containing it\n"
         "  --keys        entries of the 100-byte fills and of the store the reads use\n"
         "  --large-keys  entries of the 4 KiB fills\n";
}

}  // namespace quoms::bench
