#include "engine/kv-store/snapshot_sources.hpp"

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore {

MemtableSource::MemtableSource(MemtableRef memtable, const UserKeyRange& range, VLogRef vlog)
    : it_(std::move(memtable), range.lower, range.upper),
      vlog_(std::move(vlog)),
      cmp_(internal_key_comparator()) {}

Result<bool> MemtableSource::seek(ByteView target) {
  // The memtable seeks by user key; step to the exact internal key from there.
  if (!it_.seek(target)) return false;
  while (it_.valid() && cmp_->compare(it_.key(), target) < 0) it_.next();
  return it_.valid();
}

ByteView MemtableSource::key() const {
  if (!it_.valid()) quoms::common::bug("BUG: key() called on invalid iterator");
  return it_.key();
}

ByteView MemtableSource::value() const {
  if (!it_.valid()) quoms::common::bug("BUG: value() called on invalid iterator");
  return it_.value();
}

Result<Bytes> MemtableSource::resolved_value() { return resolve_value(vlog_.get(), value()); }

std::optional<ByteView> table_smallest_user_key(const SSTableReader& t) {
  const auto& p = t.metadata().smallest_point;
  if (!p) return std::nullopt;
  return ByteView(p->user_key);
}

std::optional<ByteView> table_largest_user_key(const SSTableReader& t) {
  const auto& p = t.metadata().largest_point;
  if (!p) return std::nullopt;
  return ByteView(p->user_key);
}

namespace {

bool meets(const SSTableReader& t, const UserKeyRange& range) {
  if (range.lower) {
    auto largest = table_largest_user_key(t);
    if (largest && bytewise_compare(*largest, *range.lower) < 0) return false;
  }
  if (range.upper) {
    auto smallest = table_smallest_user_key(t);
    if (smallest && bytewise_compare(*smallest, *range.upper) >= 0) return false;
  }
  return true;
}

// The run of a sorted, disjoint level that can meet the range: the first table whose
// largest key is not below the lower bound, up to the last whose smallest key is below
// the upper bound.
std::pair<std::size_t, std::size_t> sorted_run(const LevelTables& level, const UserKeyRange& range) {
  std::size_t lo = 0;
  std::size_t hi = level.size();
  if (range.lower) {
    std::size_t a = 0, b = level.size();
    while (a < b) {
      const std::size_t mid = (a + b) / 2;
      auto largest = table_largest_user_key(*level[mid]);
      if (largest && bytewise_compare(*largest, *range.lower) < 0)
        a = mid + 1;
      else
        b = mid;
    }
    lo = a;
  }
  if (range.upper) {
    std::size_t a = lo, b = level.size();
    while (a < b) {
      const std::size_t mid = (a + b) / 2;
      auto smallest = table_smallest_user_key(*level[mid]);
      if (!smallest || bytewise_compare(*smallest, *range.upper) < 0)
        a = mid + 1;
      else
        b = mid;
    }
    hi = a;
  }
  return {lo, std::max(lo, hi)};
}

}  // namespace

std::vector<TableRef> tables_meeting(const std::vector<LevelRef>& levels,
                                     const UserKeyRange& range) {
  std::vector<TableRef> out;
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const LevelTables& level = *levels[l];
    if (l == 0) {
      for (const auto& t : level)
        if (meets(*t, range)) out.push_back(t);
      continue;
    }
    auto [lo, hi] = sorted_run(level, range);
    for (std::size_t i = lo; i < hi; ++i)
      if (meets(*level[i], range)) out.push_back(level[i]);
  }
  return out;
}

std::vector<TableRef> tables_for_key(const std::vector<LevelRef>& levels, ByteView user_key) {
  Bytes upper(user_key.begin(), user_key.end());
  upper.push_back(0);
  UserKeyRange r{Bytes(user_key.begin(), user_key.end()), std::move(upper)};
  return tables_meeting(levels, r);
}

}  // namespace mervik::kvstore
