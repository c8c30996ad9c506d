#pragma once
// LsmTree: one open store. It owns the shared store state (memtables, log, levels, value
// log, versioned index, background error), the commit pipeline with its snapshot tracker,
// the write-stall controller, the logical clock, the directory lock and the two background
// tasks (memtable flush and compaction).
//
// Open recovers from the manifest and the log: every acknowledged batch is found again and
// a batch is never found in part. Close stops commits and background work, syncs the value
// log and the versioned index, writes every memtable out, closes the index and releases the
// directory lock; dropping an open tree closes it.
//
// Shared by reference (`LsmTreeRef`) between the storage transactions and the adapter;
// every public operation is thread-safe.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/kv-store/commit_pipeline.hpp"
#include "engine/kv-store/logical_clock.hpp"
#include "engine/kv-store/snapshot_sources.hpp"
#include "engine/kv-store/snapshot_tracker.hpp"
#include "engine/kv-store/store_core.hpp"
#include "engine/kv-store/write_stall.hpp"

namespace mervik::kvstore {

class TaskManager;

struct TreeOptions {
  StoreOptionsRef store;  // directory, env, memtable size, levels, value log, tables

  bool enable_versioning = false;
  std::uint64_t retention_ns = 0;  // history older than this may be dropped; 0: keep all
  bool fail_on_wal_corruption = false;

  std::uint64_t max_immutable_memtables = 2;
  std::uint64_t l0_stall_limit = 12;
  std::uint64_t level0_compaction_trigger = 4;
  std::uint64_t max_bytes_for_level_base = 268435456;
  double level_multiplier = 10.0;

  // Off: flushes and compactions run only when called (tests drive them by hand).
  bool background_tasks = true;

  LogicalClockRef clock;  // a DefaultLogicalClock when absent
};

// The newest entry of a user key at or below a sequence number, in stored form.
struct FoundEntry {
  std::uint64_t trailer = 0;
  std::uint64_t timestamp = 0;
  Bytes stored;
  std::uint8_t kind() const { return static_cast<std::uint8_t>(trailer & 0xFF); }
};

class LsmTree final : public CommitEnv {
 public:
  static Result<std::shared_ptr<LsmTree>> open(TreeOptions options);

  ~LsmTree() override;
  LsmTree(const LsmTree&) = delete;
  LsmTree& operator=(const LsmTree&) = delete;

  // Stops commits, waits for commits in flight, stops the background tasks, writes every
  // memtable out, closes the log and releases the directory lock. A second close repeats
  // the durable steps.
  Status close();
  bool is_closed() const { return closed_.load(std::memory_order_acquire); }

  // Forces everything appended to the log so far to stable storage.
  Status sync_wal();

  // --- reads ---
  // The sources a view reads, taken under the store's locks in their one order.
  Result<std::shared_ptr<const SnapshotSources>> sources() const;
  // Memtables newest first, then the levels; nothing when no entry is at or below `seq`.
  Result<std::optional<FoundEntry>> lookup(ByteView user_key, SequenceNumber seq) const;
  // The user value of a stored value.
  Result<Bytes> resolve(ByteView stored) const;

  // --- commits ---
  CommitPipeline& pipeline() { return *pipeline_; }
  SnapshotTracker& tracker() { return tracker_; }
  LogicalClock& clock() { return *options_.clock; }
  const TreeOptions& options() const { return options_; }
  bool versioning() const { return options_.enable_versioning; }
  WriteStallController& stall() { return *stall_; }

  // --- background work (also callable by hand) ---
  void wake_flush();
  void wake_compaction();
  // Writes the oldest frozen memtable out as a level-0 table.
  Status flush_oldest_immutable();
  bool has_immutable_memtables() const;
  // Freezes the active memtable (when not empty) onto a new log segment.
  Status freeze_active();
  // One leveled-compaction pass; false when there was nothing to compact.
  Result<bool> compact_once();
  // (frozen memtables, level-0 tables)
  std::pair<std::uint64_t, std::uint64_t> stall_counts() const;
  std::vector<std::size_t> level_table_counts() const;

  StoreCore& core() { return *core_; }

 private:
  explicit LsmTree(TreeOptions options);

  // CommitEnv
  std::uint64_t current_wal_segment() override;
  Result<Batch> write_batch(const Batch& batch, SequenceNumber start, bool durable) override;
  Status apply_batch(const PreparedBatch& prepared) override;
  Status check_background_error() override;
  SequenceNumber oldest_pinned_sequence() override;
  void durability_failed(const StorageError& e) override;

  Status take_lock();
  Status recover();
  // Makes the directories' entries durable (failures are ignored).
  void sync_directories();
  void background_failed(const StorageError& e, std::uint8_t reason);
  void remove_obsolete_segments(std::uint64_t bound);

  TreeOptions options_;
  std::shared_ptr<StoreCore> core_;
  FileRef lock_file_;
  std::shared_ptr<WriteStallController> stall_;
  std::unique_ptr<CommitPipeline> pipeline_;
  SnapshotTracker tracker_;
  std::mutex tasks_mu_;
  std::unique_ptr<TaskManager> tasks_;
  std::mutex close_mu_;
  std::atomic<bool> closed_{false};
  std::mutex compaction_mu_;  // passes never overlap
  std::mutex flush_mu_;       // one flush at a time
};

using LsmTreeRef = std::shared_ptr<LsmTree>;

}  // namespace mervik::kvstore
