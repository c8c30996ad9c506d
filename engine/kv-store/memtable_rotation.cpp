#include "engine/kv-store/memtable_rotation.hpp"

#include <algorithm>
#include <mutex>

#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_flush.hpp"

namespace mervik::kvstore {

namespace {

// Moves the active memtable (not empty) onto the frozen list under a new table id and starts
// a fresh one tagged `fresh_segment`. Expects the active memtable's write lock held.
Status freeze_locked(StoreCore& store, std::uint64_t fresh_segment) {
  auto fresh = Memtable::create(store.options->max_memtable_size, fresh_segment);
  if (!fresh) return std::unexpected(fresh.error());
  MemtableRef old = std::exchange(store.active, *fresh);
  std::uint64_t table_id = 0;
  {
    std::shared_lock levels(store.levels_mu);
    table_id = store.levels.take_table_id();
  }
  store.immutables.push(old, table_id, old->wal_segment_id());
  return {};
}

// Rotation proper: the log moves to a new segment, and the fresh memtable starts with it.
Status rotate_locked(StoreCore& store) {
  if (auto r = store.wal->rotate(); !r) return r;
  return freeze_locked(store, store.wal->active_id());
}

}  // namespace

Status insert_with_rotation(StoreCore& store, const Batch& batch, std::uint64_t logged_segment) {
  MemtableRef failed_on;
  {
    std::shared_lock g(store.active_mu);
    store.active->lower_wal_segment_id(logged_segment);
    auto r = store.active->insert_batch(batch);
    if (r || r.error().kind() != StorageError::Kind::ArenaFull) return r;
    failed_on = store.active;
  }
  // A batch no memtable can hold would only rotate an empty log segment in.
  if (!Memtable::fits_empty(batch, store.options->max_memtable_size))
    return fail(StorageError::Kind::ArenaFull);
  bool rotated = false;
  {
    std::unique_lock g(store.active_mu);
    // Another committer may have rotated meanwhile: then just retry on its memtable.
    if (store.active == failed_on && !store.active->is_empty()) {
      if (auto r = rotate_locked(store); !r) return r;
      rotated = true;
    }
  }
  if (rotated && store.wake_flush) store.wake_flush();
  std::shared_lock g(store.active_mu);
  store.active->lower_wal_segment_id(logged_segment);
  return store.active->insert_batch(batch);
}

Result<bool> rotate_active_memtable(StoreCore& store) {
  {
    std::unique_lock g(store.active_mu);
    if (store.active->is_empty()) return false;
    if (auto r = rotate_locked(store); !r) return std::unexpected(r.error());
  }
  if (store.wake_flush) store.wake_flush();
  return true;
}

std::uint64_t first_needed_segment(StoreCore& store, std::optional<std::uint64_t> excluded) {
  // Batches in flight first: one that leaves the pipeline after this read has lowered the
  // tag of its memtable before, and the tags are read next.
  std::uint64_t needed = ~std::uint64_t{0};
  if (store.inflight_segment) {
    if (auto s = store.inflight_segment()) needed = *s;
  }
  {
    std::shared_lock g(store.active_mu);
    needed = std::min(needed, store.active->wal_segment_id());
  }
  for (const auto& f : store.immutables.snapshot())
    if (f.table_id != excluded) needed = std::min(needed, f.memtable->wal_segment_id());
  return needed;
}

Status flush_immutable(StoreCore& store, const ImmutableMemtable& entry) {
  if (entry.memtable->is_empty()) {
    store.immutables.remove(entry.table_id);
    return {};
  }
  const std::uint64_t next_log_number = first_needed_segment(store, entry.table_id);
  return flush_memtable(store, entry.memtable, entry.table_id, next_log_number);
}

Status flush_all_memtables(StoreCore& store) {
  {
    std::unique_lock g(store.active_mu);
    if (!store.active->is_empty()) {
      if (auto r = freeze_locked(store, store.wal->active_id()); !r) return r;
    }
  }
  bool wrote = false;
  for (const auto& entry : store.immutables.snapshot()) {
    const bool empty = entry.memtable->is_empty();
    if (auto r = flush_immutable(store, entry); !r) return r;
    wrote = wrote || !empty;
  }
  if (!wrote) return {};
  // Everything logged is in tables: replay can start past the current segment. Should
  // anything have arrived meanwhile, it keeps its segment needed (the flushes recorded that
  // bound) and log_number stays.
  std::shared_lock active(store.active_mu);
  if (!store.active->is_empty() || store.immutables.size() != 0) return {};
  if (store.inflight_segment && store.inflight_segment()) return {};
  std::unique_lock levels(store.levels_mu);
  LevelChange change;
  change.log_number = store.wal->active_id() + 1;
  const LevelChangeUndo undo = apply_level_change(store.levels, change);
  if (auto r = write_manifest(store.env(), store.levels); !r) {
    revert_level_change(store.levels, undo);
    auto e = StorageError::other("Failed to update manifest log_number after immutable flush: " +
                                 r.error().text());
    store.background_error.record(e, 2);
    return fail(std::move(e));
  }
  return {};
}

}  // namespace mervik::kvstore
