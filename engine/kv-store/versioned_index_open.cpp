#include "engine/kv-store/versioned_index_open.hpp"

#include <vector>

#include "engine/kv-store/btree_index.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/snapshot_sources.hpp"

namespace mervik::kvstore {

namespace {

constexpr std::string_view kBuildDir = "building";

bool levels_have_tables(const LevelManifest& m) {
  for (const auto& level : m.levels)
    if (!level->empty()) return true;
  return false;
}

// Every entry of every table of the levels, one table per batch.
Status fill_from_tables(StoreCore& store, VersionedIndex& index) {
  std::vector<LevelRef> levels;
  {
    std::shared_lock g(store.levels_mu);
    levels.assign(store.levels.levels.begin(), store.levels.levels.end());
  }
  for (const auto& level : levels) {
    for (const auto& table : *level) {
      auto it = make_table_source(table, UserKeyRange{}, store.vlog);
      std::vector<KeyValuePair> pairs;
      auto r = it->seek_to_first();
      for (; r && *r; r = it->next())
        pairs.emplace_back(Bytes(it->key().begin(), it->key().end()),
                           Bytes(it->value().begin(), it->value().end()));
      if (!r) return std::unexpected(r.error());
      if (auto s = index.insert_batch(pairs); !s) return s;
    }
  }
  return {};
}

}  // namespace

Status open_versioned_index(StoreCore& store) {
  Env& env = store.env();
  const StoreOptions& o = *store.options;
  const std::string dir = path_join(o.path, kVersionedIndexDir);
  const std::string path = path_join(dir, kVersionedIndexFile);
  if (!o.versioned_index) {
    if (env.exists(path)) {
      if (auto r = env.remove_file(path); !r) return r;
      (void)env.sync_dir(dir);
    }
    return {};
  }
  if (auto r = env.create_dir_all(dir); !r) return r;
  const std::string build_dir = path_join(dir, kBuildDir);
  const std::string build_path = path_join(build_dir, kVersionedIndexFile);
  // What an interrupted build left is never taken for an index.
  if (env.exists(build_path)) {
    if (auto r = env.remove_file(build_path); !r) return r;
  }
  auto st = env.stat(path);
  bool present = st && st->size > 0;
  if (!present) {
    std::shared_lock g(store.levels_mu);
    present = !levels_have_tables(store.levels);
  }
  if (!present) {
    if (auto r = env.create_dir_all(build_dir); !r) return r;
    {
      auto building = BPlusTreeIndex::open(o.env, build_dir);
      if (!building) return std::unexpected(building.error());
      if (auto r = fill_from_tables(store, **building); !r) return r;
    }
    if (auto r = env.rename(build_path, path); !r) return r;
    if (auto r = env.sync_dir(dir); !r) return r;
  }
  auto index = BPlusTreeIndex::open(o.env, dir);
  if (!index) return std::unexpected(index.error());
  store.versioned_index = std::move(*index);
  return {};
}

}  // namespace mervik::kvstore
