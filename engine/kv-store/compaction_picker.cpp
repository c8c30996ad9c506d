#include "engine/kv-store/compaction_picker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/snapshot_sources.hpp"

namespace mervik::kvstore {

namespace {

struct KeySpan {
  Bytes low;
  Bytes high;
};

std::optional<KeySpan> span_of(const std::vector<TableRef>& tables) {
  std::optional<KeySpan> out;
  for (const auto& t : tables) {
    auto lo = table_smallest_user_key(*t);
    auto hi = table_largest_user_key(*t);
    if (!lo || !hi) continue;
    if (!out) {
      out = KeySpan{Bytes(lo->begin(), lo->end()), Bytes(hi->begin(), hi->end())};
      continue;
    }
    if (bytewise_compare(*lo, out->low) < 0) out->low.assign(lo->begin(), lo->end());
    if (bytewise_compare(*hi, out->high) > 0) out->high.assign(hi->begin(), hi->end());
  }
  return out;
}

bool overlaps(const SSTableReader& t, const KeySpan& span) {
  auto hi = table_largest_user_key(t);
  if (hi && bytewise_compare(*hi, span.low) < 0) return false;
  auto lo = table_smallest_user_key(t);
  if (lo && bytewise_compare(*lo, span.high) > 0) return false;
  return true;
}

std::uint64_t level_bytes(const std::vector<TableRef>& tables) {
  std::uint64_t sum = 0;
  for (const auto& t : tables) sum += t->file_size();
  return sum;
}

std::uint64_t saturate(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(v);
}

}  // namespace

Result<CompactionChoice> pick_levels(const LevelManifest& m, const LeveledCompaction& s) {
  CompactionChoice out;
  const std::size_t n = m.levels.size();
  if (n == 0) return out;
  struct Candidate {
    std::size_t level;
    double score;
  };
  std::vector<Candidate> candidates;
  {
    const auto& l0 = *m.levels[0];
    const double count = static_cast<double>(l0.size()) / static_cast<double>(s.level0_compaction_trigger);
    const double size = static_cast<double>(level_bytes(l0)) / static_cast<double>(s.max_bytes_for_level_base);
    double score = std::isnan(count) ? size : std::isnan(size) ? count : std::max(count, size);
    if (score >= 1.0) candidates.push_back({0, score});
  }
  for (std::size_t level = 1; level < n; ++level) {
    const std::uint64_t target = saturate(static_cast<double>(s.max_bytes_for_level_base) *
                                          std::pow(s.level_multiplier, static_cast<double>(level - 1)));
    if (target == 0) continue;
    const double score = static_cast<double>(level_bytes(*m.levels[level])) / static_cast<double>(target);
    if (score >= 1.0) candidates.push_back({level, score});
  }
  if (candidates.empty()) return out;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  const std::size_t source = candidates.front().level;
  const std::size_t target = source + 1 < n ? source + 1 : source;
  const auto& src = *m.levels[source];
  if (src.empty()) return out;

  std::vector<TableRef> selected;
  if (source == 0) {
    selected = src;
  } else {
    std::vector<std::pair<double, TableRef>> by_priority;
    for (const auto& t : src) {
      const auto& p = t->properties();
      double priority = static_cast<double>(t->file_size());
      if (p.entry_count > 0 && p.soft_delete_count > 0)
        priority *= 1.0 + 0.5 * static_cast<double>(p.soft_delete_count) / static_cast<double>(p.entry_count);
      by_priority.emplace_back(priority, t);
    }
    std::stable_sort(by_priority.begin(), by_priority.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    selected.push_back(by_priority.front().second);
    std::set<std::uint64_t> ids{selected.front()->id()};
    for (;;) {
      auto span = span_of(selected);
      if (!span) break;
      bool added = false;
      for (const auto& t : src) {
        if (ids.contains(t->id()) || !overlaps(*t, *span)) continue;
        selected.push_back(t);
        ids.insert(t->id());
        added = true;
      }
      if (!added) break;
    }
  }

  std::set<std::uint64_t> ids;
  for (const auto& t : selected)
    if (ids.insert(t->id()).second) out.tables.push_back(t->id());
  if (auto span = span_of(selected)) {
    for (const auto& t : *m.levels[target]) {
      if (ids.contains(t->id()) || !overlaps(*t, *span)) continue;
      ids.insert(t->id());
      out.tables.push_back(t->id());
    }
  }
  if (out.tables.empty()) return out;
  out.skip = false;
  out.source_level = static_cast<std::uint8_t>(source);
  out.target_level = static_cast<std::uint8_t>(target);
  return out;
}

}  // namespace mervik::kvstore
