#include "engine/kv-store/memtable_flush.hpp"

#include <mutex>
#include <set>

#include <fmt/format.h>

#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_iterator.hpp"
#include "engine/kv-store/table_writer.hpp"
#include "engine/kv-store/value_location.hpp"

namespace mervik::kvstore {

namespace {

// Steps 1 to 3 of the flush: the table file, written, synced and opened.
Result<TableRef> write_table(StoreCore& store, const MemtableRef& memtable, std::uint64_t table_id,
                             std::vector<KeyValuePair>* index_pairs) {
  Env& env = store.env();
  const StoreOptions& o = *store.options;
  const std::string dir = path_join(o.path, kTablesDir);
  if (auto r = env.create_dir_all(dir); !r) return std::unexpected(r.error());
  const std::string path = table_path(o.path, table_id);
  auto file = env.open(path, OpenOptions::create_truncate());
  if (!file) return std::unexpected(file.error());
  TableWriter writer(*file, table_id, store.options, 0);

  MemtableIterator it(memtable);
  for (bool ok = it.first(); ok; ok = it.next()) {
    const ByteView key = it.key();
    Bytes value(it.value().begin(), it.value().end());
    if (!value.empty()) {
      auto loc = ValueLocation::decode(value);
      if (!loc) return std::unexpected(loc.error());
      if (!loc->is_pointer() && store.vlog && loc->value.size() > o.vlog_value_threshold) {
        auto pointer = store.vlog->append(key, loc->value);
        if (!pointer) return std::unexpected(pointer.error());
        value = ValueLocation::pointer(*pointer).encode();
      }
    }
    if (index_pairs) index_pairs->emplace_back(Bytes(key.begin(), key.end()), value);
    auto decoded = InternalKey::decode(key);
    if (auto r = writer.add(*decoded, value); !r) return std::unexpected(r.error());
  }
  if (auto size = writer.finish(); !size) return std::unexpected(size.error());
  if (store.vlog) {
    if (auto r = store.vlog->sync(); !r) return std::unexpected(r.error());
  }
  return seal_table_file(store.options, table_id, std::move(*file));
}

}  // namespace

std::uint32_t vlog_cleanup_threshold(const LevelManifest& m) {
  std::uint64_t best = 0;
  for (const auto& level : m.levels)
    for (const auto& t : *level) {
      const std::uint64_t id = t->properties().oldest_vlog_file_id;
      if (id != 0 && (best == 0 || id < best)) best = id;
    }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(best, 0xFFFFFFFFu));
}

void cleanup_value_log(StoreCore& store, std::uint32_t threshold) {
  if (threshold == 0) return;
  if (store.versioned_index) store.versioned_index->purge_stale_pointers(threshold);
  if (store.vlog) store.vlog->retire_files(store.vlog->obsolete_file_ids(threshold));
}

Status flush_memtable(StoreCore& store, const MemtableRef& memtable, std::uint64_t table_id,
                      std::uint64_t next_log_number) {
  std::vector<KeyValuePair> pairs;
  auto table = write_table(store, memtable, table_id, store.versioned_index ? &pairs : nullptr);
  if (!table)
    return fail(StorageError::other(fmt::format("Failed to flush memtable to SST table_id={}: {}",
                                                table_id, table.error().text())));
  // The index is synced before the manifest names the table: it never lacks an entry of a
  // recorded table.
  if (store.versioned_index) {
    if (auto r = store.versioned_index->insert_batch(pairs); !r) return r;
  }

  std::unique_lock levels(store.levels_mu);
  std::unique_lock immutables(store.immutables.mutex());
  LevelChange change;
  change.added_tables.emplace_back(0, *table);
  change.log_number = next_log_number;
  const LevelChangeUndo undo = apply_level_change(store.levels, change);
  if (auto r = write_manifest(store.env(), store.levels); !r) {
    revert_level_change(store.levels, undo);
    auto e = StorageError::other(
        fmt::format("Failed to atomically update manifest: table_id={}, log_number={}: {}",
                    table_id, next_log_number, r.error().text()));
    store.background_error.record(e);
    return fail(std::move(e));
  }
  store.immutables.remove_locked(table_id);
  cleanup_value_log(store, vlog_cleanup_threshold(store.levels));
  return {};
}

Status remove_orphaned_tables(StoreCore& store) {
  Env& env = store.env();
  const std::string dir = path_join(store.options->path, kTablesDir);
  if (!env.stat(dir)) return {};
  std::set<std::uint64_t> live;
  {
    std::shared_lock g(store.levels_mu);
    for (const auto& [id, t] : live_tables_by_id(store.levels)) live.insert(id);
  }
  auto entries = env.list_dir(dir);
  if (!entries) return std::unexpected(entries.error());
  bool removed = false;
  for (const auto& e : *entries) {
    if (e.is_dir) continue;
    auto id = parse_table_file_name(e.name);
    if (!id || live.contains(*id)) continue;
    removed = env.remove_file(path_join(dir, e.name)).has_value() || removed;
  }
  if (removed) (void)env.sync_dir(dir);
  return {};
}

void cleanup_value_log_at_open(StoreCore& store) {
  if (!store.vlog) return;
  std::uint32_t threshold = 0;
  {
    std::shared_lock g(store.levels_mu);
    threshold = vlog_cleanup_threshold(store.levels);
  }
  cleanup_value_log(store, threshold);
}

}  // namespace mervik::kvstore
