#include "engine/kv-store/memtable_rotation.hpp"

#include <mutex>

#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_flush.hpp"

namespace mervik::kvstore {

namespace {
std::unexpected<StorageError> r_arena_full() { return fail(StorageError::Kind::ArenaFull); }
}  // namespace

Status insert_with_rotation(StoreCore& store, const Batch& batch,
                            std::optional<std::uint64_t> logged_segment) {
  MemtableRef failed_on;
  {
    std::shared_lock g(store.active_mu);
    if (logged_segment) store.active->lower_wal_segment_id(*logged_segment);
    auto r = store.active->insert_batch(batch);
    if (r || r.error().kind() != StorageError::Kind::ArenaFull) return r;
    failed_on = store.active;
  }
  // A batch no memtable can hold would only rotate an empty log segment in.
  if (!Memtable::fits_empty(batch, store.options->max_memtable_size)) return r_arena_full();
  bool rotated = false;
  {
    std::unique_lock g(store.active_mu);
    // Another committer may have rotated meanwhile: then just retry on its memtable.
    if (store.active == failed_on && !store.active->is_empty()) {
      // The segment the old memtable wrote to; its own tag may be lower (see above).
      const std::uint64_t old_segment = store.wal->active_id();
      if (auto r = store.wal->rotate(); !r) return r;
      auto fresh = Memtable::create(store.options->max_memtable_size, store.wal->active_id());
      if (!fresh) return std::unexpected(fresh.error());
      MemtableRef old = std::exchange(store.active, *fresh);
      std::uint64_t table_id = 0;
      {
        std::shared_lock levels(store.levels_mu);
        table_id = store.levels.take_table_id();
      }
      store.immutables.push(old, table_id, old_segment);
      rotated = true;
    }
  }
  if (rotated && store.wake_flush) store.wake_flush();
  std::shared_lock g(store.active_mu);
  if (logged_segment) store.active->lower_wal_segment_id(*logged_segment);
  return store.active->insert_batch(batch);
}

Status flush_all_memtables(StoreCore& store) {
  bool wrote = false;
  for (const auto& entry : store.immutables.snapshot()) {
    if (entry.memtable->is_empty()) {
      store.immutables.remove(entry.table_id);
      continue;
    }
    if (auto r = flush_memtable(store, entry.memtable, entry.table_id, entry.wal_segment_id); !r)
      return r;
    wrote = true;
  }

  MemtableRef active;
  {
    std::shared_lock g(store.active_mu);
    active = store.active;
  }
  const std::uint64_t segment = store.wal->active_id();
  if (active->is_empty()) {
    if (!wrote) return {};
    std::unique_lock levels(store.levels_mu);
    LevelChange change;
    change.log_number = segment + 1;
    const LevelChangeUndo undo = apply_level_change(store.levels, change);
    if (auto r = write_manifest(store.env(), store.levels); !r) {
      revert_level_change(store.levels, undo);
      auto e = StorageError::other("Failed to update manifest log_number after immutable flush: " +
                                   r.error().text());
      store.background_error.record(e);
      return fail(std::move(e));
    }
    return {};
  }

  std::uint64_t table_id = 0;
  {
    std::unique_lock g(store.active_mu);
    auto fresh = Memtable::create(store.options->max_memtable_size, segment);
    if (!fresh) return std::unexpected(fresh.error());
    active = std::exchange(store.active, *fresh);
    {
      std::shared_lock levels(store.levels_mu);
      table_id = store.levels.take_table_id();
    }
    store.immutables.push(active, table_id, segment);
  }
  return flush_memtable(store, active, table_id, segment);
}

}  // namespace mervik::kvstore
