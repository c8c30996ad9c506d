#include "engine/kv-store/adapter_datastore.hpp"

#include <fmt/format.h>

#include "common/logging.hpp"
#include "engine/kv-store/block_cache.hpp"
#include "engine/kv-store/posix_env.hpp"

namespace mervik::kvstore {

using kvs::KvsError;

kvs::KvsResult<std::shared_ptr<MervikDatastore>> MervikDatastore::open(DatastoreOptions o) {
  auto store = std::make_shared<StoreOptions>();
  store->path = o.path;
  store->env = o.env ? o.env : std::static_pointer_cast<Env>(posix_env());
  store->max_memtable_size = o.max_memtable_size;
  store->enable_vlog = o.enable_vlog;
  store->vlog_value_threshold = o.vlog_value_threshold;
  store->vlog_max_file_size = o.vlog_max_file_size;
  store->versioned_index = o.versioned_index;
  if (o.block_cache_capacity > 0)
    store->block_cache = std::make_shared<BlockCache>(o.block_cache_capacity);

  TreeOptions t;
  t.store = store;
  t.enable_versioning = o.versioned;
  t.retention_ns = o.retention_ns;
  t.background_tasks = o.background_tasks;
  t.level0_compaction_trigger = o.level0_compaction_trigger;
  t.max_bytes_for_level_base = o.max_bytes_for_level_base;
  t.max_immutable_memtables = o.max_immutable_memtables;
  t.l0_stall_limit = o.l0_stall_limit;
  auto tree = LsmTree::open(std::move(t));
  if (!tree) return kvs::kvs_fail(KvsError::datastore(tree.error().text()));

  std::shared_ptr<MervikDatastore> ds(new MervikDatastore());
  ds->tree_ = std::move(*tree);
  ds->versioned_ = o.versioned;
  const auto info = [](std::string msg) {
    quoms::common::log(spdlog::level::info, kAdapterLogTarget, msg);
  };
  switch (o.sync.kind) {
    case SyncMode::Kind::Never:
      info("Sync mode: never (handled by the OS)");
      break;
    case SyncMode::Kind::Every: {
      info("Sync mode: every transaction commit");
      info(fmt::format(
          "Grouped commit: enabled (timeout={}ns, wait_threshold={}, max_batch_size={})",
          o.grouped_commit.timeout.count(), o.grouped_commit.wait_threshold,
          o.grouped_commit.max_batch_size));
      ds->coordinator_ = std::make_shared<CommitCoordinator>(*ds->tree_, o.grouped_commit);
      if (!ds->coordinator_->start()) {
        (void)ds->tree_->close();
        return kvs::kvs_fail(
            KvsError::datastore("failed to spawn MervikKV commit coordinator thread"));
      }
      ds->tree_->pipeline().set_durability_gate(ds->coordinator_);
      break;
    }
    case SyncMode::Kind::Interval: {
      info(fmt::format(
          "Sync mode: background syncing on interval ({}ms)",
          std::chrono::duration_cast<std::chrono::milliseconds>(o.sync.interval).count()));
      ds->flusher_ = std::make_unique<BackgroundFlusher>(*ds->tree_, o.sync.interval);
      if (!ds->flusher_->start()) {
        (void)ds->tree_->close();
        return kvs::kvs_fail(
            KvsError::datastore("failed to spawn MervikKV background flush thread"));
      }
      break;
    }
  }
  return ds;
}

MervikDatastore::~MervikDatastore() {
  (void)shutdown();
}

kvs::KvsResult<std::pair<std::unique_ptr<kvs::BackendTransaction>, bool>>
MervikDatastore::transaction(bool write, bool /*lock*/) {
  auto inner = StorageTransaction::begin(tree_, !write);
  std::unique_ptr<kvs::BackendTransaction> tx = std::make_unique<AdapterTransaction>(
      std::move(inner), coordinator_, write, versioned_, clock_);
  return std::pair{std::move(tx), true};
}

kvs::KvsResult<void> MervikDatastore::shutdown() {
  std::lock_guard g(shutdown_mu_);
  if (shut_down_) return {};
  shut_down_ = true;
  const auto error = [](std::string msg) {
    quoms::common::log(spdlog::level::err, kAdapterLogTarget, msg);
  };
  if (flusher_) flusher_->shutdown();
  if (coordinator_) coordinator_->shutdown();
  if (auto r = tree_->sync_wal(); !r)
    error("An error occurred flushing the WAL buffer to disk: " + r.error().text());
  if (auto r = tree_->close(); !r)
    error("An error occurred closing the database: " + r.error().text());
  return {};
}

}  // namespace mervik::kvstore
