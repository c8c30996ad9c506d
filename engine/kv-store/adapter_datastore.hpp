#pragma once
// MervikDatastore: the storage engine as the key-value layer's BackendDatastore. Opening it
// opens the LsmTree on a directory and starts the thread its sync mode needs (the grouped
// commit coordinator for `Every`, the background flusher for `Interval`); `transaction`
// begins a StorageTransaction at the current visible sequence and wraps it in an
// AdapterTransaction; `shutdown` stops the thread, forces the log and closes the tree,
// logging (not returning) what fails. Dropping an open datastore shuts it down.
//
// Thread-safe. Transactions keep the tree alive; after shutdown their commits fail.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/kv-store/adapter_transaction.hpp"
#include "engine/kv-store/commit_coordinator.hpp"
#include "engine/kv-store/lsm_tree.hpp"
#include "engine/kvs/backend_transaction.hpp"

namespace mervik::kvstore {

struct DatastoreOptions {
  std::string path;
  EnvRef env;  // the real disk when absent

  SyncMode sync = SyncMode::every();
  CommitCoordinatorConfig grouped_commit;
  bool versioned = false;  // keep versions; reads at a timestamp
  // Keep every flushed version in the B+tree file "versioned_index/index.bpt" too; history
  // reads then use it in place of the tables.
  bool versioned_index = false;
  std::uint64_t retention_ns = 0;  // how long versions are kept (0: for ever)

  std::uint64_t max_memtable_size = 64ull << 20;
  bool enable_vlog = false;
  std::uint64_t vlog_value_threshold = 4096;
  std::uint64_t vlog_max_file_size = 256ull << 20;
  std::uint64_t block_cache_capacity = 64ull << 20;
  // Tests and tools may run flushes and compactions by hand.
  bool background_tasks = true;
  // Leveled compaction and write-stall settings (defaults are the store's).
  std::uint64_t level0_compaction_trigger = 4;
  std::uint64_t max_bytes_for_level_base = 268435456;
  std::uint64_t max_immutable_memtables = 2;
  std::uint64_t l0_stall_limit = 12;
};

class MervikDatastore final : public kvs::BackendDatastore {
 public:
  static constexpr std::string_view kName = "mervikkv";

  static kvs::KvsResult<std::shared_ptr<MervikDatastore>> open(DatastoreOptions options);
  ~MervikDatastore() override;

  kvs::KvsResult<std::pair<std::unique_ptr<kvs::BackendTransaction>, bool>> transaction(
      bool write, bool lock) override;
  kvs::KvsResult<void> shutdown() override;

  const LsmTreeRef& tree() const { return tree_; }
  const std::shared_ptr<CommitCoordinator>& coordinator() const { return coordinator_; }
  bool versioned() const { return versioned_; }

 private:
  MervikDatastore() = default;

  LsmTreeRef tree_;
  std::shared_ptr<CommitCoordinator> coordinator_;
  std::unique_ptr<BackgroundFlusher> flusher_;
  bool versioned_ = false;
  std::shared_ptr<kvs::HlcClock> clock_ = std::make_shared<kvs::HlcClock>();
  std::mutex shutdown_mu_;
  bool shut_down_ = false;
};

}  // namespace mervik::kvstore
