#include "engine/kv-store/compaction.hpp"

#include <algorithm>
#include <mutex>
#include <queue>
#include <set>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_flush.hpp"
#include "engine/kv-store/snapshot_sources.hpp"
#include "engine/kv-store/table_writer.hpp"

namespace mervik::kvstore {

Result<std::vector<VersionRecord>> filter_versions(std::vector<VersionRecord> versions,
                                                   const CompactionFilter& f) {
  std::stable_sort(
      versions.begin(), versions.end(),
      [](const VersionRecord& a, const VersionRecord& b) { return a.seq() > b.seq(); });
  // The same entry read from two inputs is kept once.
  versions.erase(std::unique(versions.begin(), versions.end(),
                             [](const VersionRecord& a, const VersionRecord& b) {
                               return a.seq() == b.seq();
                             }),
                 versions.end());
  std::vector<VersionRecord> out;
  if (versions.empty()) return out;
  if (!f.snapshots.empty()) {
    for (const auto& v : versions)
      if (v.seq() == 0)
        return fail(StorageError::Kind::InvalidArgument,
                    "Sequence number 0 is invalid for snapshot visibility check");
  }
  const auto& newest = versions.front();
  // Every snapshot sees this deletion, and nothing lies below the output: the key is gone.
  if (f.is_bottom && is_hard_delete_kind(newest.kind()) &&
      (f.snapshots.empty() || f.snapshots.front() >= newest.seq()))
    return out;

  constexpr std::size_t kAbove = static_cast<std::size_t>(-1);
  const auto stripe = [&](SequenceNumber seq) {
    auto it = std::lower_bound(f.snapshots.begin(), f.snapshots.end(), seq);
    return it == f.snapshots.end() ? kAbove : static_cast<std::size_t>(it - f.snapshots.begin());
  };
  const auto within_retention = [&](const VersionRecord& v) {
    if (f.retention_ns == 0) return true;
    const std::uint64_t age = f.now_ns > v.timestamp ? f.now_ns - v.timestamp : 0;
    return age <= f.retention_ns;
  };

  // Whether some reader can reach version i through a versioned read: a reader at snapshot
  // s (an open one, or any later reader) sees the versions at or below s, except those at
  // or below the newest hard deletion it sees and those below the newest replacement it
  // sees. So version i is reachable when a reader sits at or above it and below the oldest
  // hiding entry newer than it.
  const auto reachable = [&](SequenceNumber seq, std::optional<SequenceNumber> hidden_from) {
    if (!hidden_from) return true;
    auto it = std::lower_bound(f.snapshots.begin(), f.snapshots.end(), seq);
    return it != f.snapshots.end() && *it < *hidden_from;
  };
  const auto hides = [](const VersionRecord& v) {
    return is_hard_delete_kind(v.kind()) || is_replace_kind(v.kind());
  };

  // The newest version older than the retention window still answers reads at the window's
  // start; only versions older than that one leave.
  bool window_covered = f.retention_ns != 0 && !within_retention(newest);
  std::optional<SequenceNumber> hidden_from;  // the oldest hiding entry seen so far
  if (hides(newest)) hidden_from = newest.seq();
  std::size_t prev_stripe = stripe(newest.seq());
  std::vector<bool> keep(versions.size(), false);
  keep[0] = true;
  for (std::size_t i = 1; i < versions.size(); ++i) {
    const auto& v = versions[i];
    const std::size_t st = stripe(v.seq());
    const bool seen_by_snapshot = st != kAbove && st != prev_stripe;
    const bool seen_by_history = f.versioning && !is_hard_delete_kind(v.kind()) &&
                                 reachable(v.seq(), hidden_from) &&
                                 (within_retention(v) || !window_covered);
    if (!within_retention(v) && !hidden_from) window_covered = true;
    prev_stripe = st;
    if (hides(v)) hidden_from = v.seq();
    keep[i] = seen_by_snapshot || seen_by_history;
  }
  if (f.versioning) {
    // A kept version must stay hidden from the readers its newer hiding entries hide it
    // from: those entries stay too. Above the bottom level older versions of the key may
    // lie below the output, out of sight here: every hiding entry stays.
    bool older_kept = !f.is_bottom;
    for (std::size_t i = versions.size(); i > 0; --i) {
      if (keep[i - 1])
        older_kept = true;
      else if (older_kept && hides(versions[i - 1]))
        keep[i - 1] = true;
    }
  }
  for (std::size_t i = 0; i < versions.size(); ++i)
    if (keep[i]) out.push_back(std::move(versions[i]));
  return out;
}

namespace {

struct HeapItem {
  std::size_t source;
};

class ReservationGuard {
 public:
  ReservationGuard(StoreCore& core, std::vector<std::uint64_t> ids)
      : core_(core), ids_(std::move(ids)) {}
  ~ReservationGuard() { release(); }
  void release() {
    if (ids_.empty()) return;
    std::unique_lock g(core_.levels_mu);
    for (auto id : ids_) core_.levels.reserved.erase(id);
    ids_.clear();
  }

 private:
  StoreCore& core_;
  std::vector<std::uint64_t> ids_;
};

}  // namespace

Result<bool> run_compaction_pass(CompactionContext& ctx) {
  StoreCore& core = ctx.core;
  CompactionChoice choice;
  std::vector<TableRef> inputs;
  std::vector<std::pair<std::uint8_t, std::uint64_t>> located;  // (level, id) of each input
  {
    std::unique_lock g(core.levels_mu);
    auto c = pick_levels(core.levels, ctx.strategy);
    if (!c) return std::unexpected(c.error());
    if (c->skip) return false;
    choice = std::move(*c);
    for (auto id : choice.tables) core.levels.reserved.insert(id);
    const std::set<std::uint64_t> wanted(choice.tables.begin(), choice.tables.end());
    std::vector<TableRef> by_choice(choice.tables.size());
    for (std::size_t l = 0; l < core.levels.levels.size(); ++l) {
      for (const auto& t : *core.levels.levels[l]) {
        if (!wanted.contains(t->id())) continue;
        located.emplace_back(static_cast<std::uint8_t>(l), t->id());
        const auto pos = std::find(choice.tables.begin(), choice.tables.end(), t->id());
        by_choice[static_cast<std::size_t>(pos - choice.tables.begin())] = t;
      }
    }
    for (auto& t : by_choice)
      if (t) inputs.push_back(std::move(t));
  }
  ReservationGuard reservation(core, choice.tables);

  std::uint64_t out_id = 0;
  {
    std::shared_lock g(core.levels_mu);
    out_id = core.levels.take_table_id();
  }
  const StoreOptionsRef& options = core.options;
  Env& env = core.env();
  const std::string out_path = table_path(options->path, out_id);
  auto file = env.open(out_path, OpenOptions::create_truncate());
  if (!file) return std::unexpected(file.error());
  TableWriter writer(*file, out_id, options, choice.target_level);

  CompactionFilter filter;
  filter.snapshots = ctx.snapshots();
  filter.is_bottom = choice.target_level + 1u >= core.levels.levels.size();
  filter.versioning = ctx.versioning;
  filter.retention_ns = ctx.retention_ns;
  filter.now_ns = ctx.now_ns();

  // Merge: a min-heap of the inputs by (internal key, position in the choice).
  std::vector<std::unique_ptr<InternalIterator>> sources;
  for (const auto& t : inputs) {
    sources.push_back(make_table_source(t, UserKeyRange{}, core.vlog));
    if (auto r = sources.back()->seek_to_first(); !r) return std::unexpected(r.error());
  }
  const auto cmp_ref = internal_key_comparator();
  const auto& cmp = *cmp_ref;
  const auto later = [&](std::size_t a, std::size_t b) {
    const int c = cmp.compare(sources[a]->key(), sources[b]->key());
    return c != 0 ? c > 0 : a > b;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heap(later);
  for (std::size_t i = 0; i < sources.size(); ++i)
    if (sources[i]->valid()) heap.push(i);

  std::uint64_t written = 0;
  std::vector<VersionRecord> group;
  const auto emit_group = [&]() -> Status {
    if (group.empty()) return {};
    auto kept = filter_versions(std::move(group), filter);
    group.clear();
    if (!kept) return std::unexpected(kept.error());
    for (auto& v : *kept) {
      InternalKey k;
      k.user_key = std::move(v.user_key);
      k.trailer = v.trailer;
      k.timestamp = v.timestamp;
      if (auto r = writer.add(k, v.value); !r) return r;
      ++written;
    }
    return {};
  };
  while (!heap.empty()) {
    const std::size_t i = heap.top();
    heap.pop();
    auto& src = *sources[i];
    const ByteView k = src.key();
    const ByteView uk = extract_user_key(k);
    if (!group.empty() && !bytes_equal(group.front().user_key, uk)) {
      if (auto r = emit_group(); !r) return std::unexpected(r.error());
    }
    group.push_back(VersionRecord{Bytes(uk.begin(), uk.end()), extract_timestamp(k),
                                  extract_trailer(k),
                                  Bytes(src.value().begin(), src.value().end())});
    auto n = src.next();
    if (!n) return std::unexpected(n.error());
    if (*n) heap.push(i);
  }
  if (auto r = emit_group(); !r) return std::unexpected(r.error());

  TableRef output;
  if (written > 0) {
    if (auto size = writer.finish(); !size) return std::unexpected(size.error());
    auto t = seal_table_file(options, out_id, std::move(*file));
    if (!t) return std::unexpected(t.error());
    if (std::find(choice.tables.begin(), choice.tables.end(), out_id) != choice.tables.end())
      return fail(StorageError::table_id_collision(out_id));
    output = std::move(*t);
  } else {
    file->reset();
    (void)env.remove_file(out_path);
  }

  std::uint32_t threshold = 0;
  {
    std::unique_lock g(core.levels_mu);
    LevelChange change;
    for (const auto& [level, id] : located) change.deleted_tables.emplace(level, id);
    if (output) change.added_tables.emplace_back(choice.target_level, output);
    const LevelChangeUndo undo = apply_level_change(core.levels, change);
    if (auto r = write_manifest(env, core.levels); !r) {
      revert_level_change(core.levels, undo);
      core.background_error.record(r.error(), 2);
      return std::unexpected(r.error());
    }
    for (auto id : choice.tables) core.levels.reserved.erase(id);
    threshold = vlog_cleanup_threshold(core.levels);
  }
  reservation.release();
  if (core.vlog && threshold != 0)
    ctx.with_flushes_paused([&] { cleanup_value_log(core, threshold); });
  for (const auto& t : inputs) (void)env.remove_file(table_path(options->path, t->id()));
  return true;
}

}  // namespace mervik::kvstore
