#pragma once
// The one serialised path by which batches enter the store. Each commit: waits for write
// capacity, takes one of seven permits, then under the write lock validates its keys
// against the commit oracle, takes a contiguous range of sequence numbers, joins the
// publication queue and appends to the log; outside the lock it waits for durability when
// a durability gate is installed (grouped commits), applies the batch to the memtable and
// publishes. Publication raises the visible sequence strictly in sequence order: a
// committer returns only once its batch and every earlier one are done.
//
// Durability before visibility: with a gate, a batch is applied (and so becomes visible)
// only after the log holding it was forced to disk; a failed forced write fails the commit
// and the batch never becomes visible in this process. A batch that failed anywhere
// consumes its sequence range and leaves nothing in the memtable.
//
// Thread-safe; commit blocks the calling thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/commit_oracle.hpp"
#include "engine/kv-store/storage_error.hpp"
#include "engine/kv-store/write_stall.hpp"

namespace mervik::kvstore {

// A batch as the log holds it, ready for the memtable, with the log segment it was
// appended to (or an earlier one: the number is read before the append).
struct PreparedBatch {
  Batch batch;
  std::uint64_t wal_segment = 0;
};

// What the pipeline needs of the store.
class CommitEnv {
 public:
  virtual ~CommitEnv() = default;
  // The log segment appends go to now; read under the write lock before the append.
  virtual std::uint64_t current_wal_segment() = 0;
  // Appends the batch (starting at `start`) to the log, forcing it when `durable`; returns
  // the batch prepared for the memtable.
  virtual Result<Batch> write_batch(const Batch& batch, SequenceNumber start, bool durable) = 0;
  // Inserts the prepared batch into the active memtable, rotating when it is full.
  virtual Status apply_batch(const PreparedBatch& prepared) = 0;
  // A copy of a recorded background error that stops writes, else success.
  virtual Status check_background_error() = 0;
  // The oldest open snapshot, or the visible sequence when none is open.
  virtual SequenceNumber oldest_pinned_sequence() = 0;
  // A forced write of the log failed: the store must refuse later commits.
  virtual void durability_failed(const StorageError& e) = 0;
};

// Makes everything appended to the log so far durable; shared by concurrent committers so
// that one forced write serves many (see CommitCoordinator).
class DurabilityGate {
 public:
  virtual ~DurabilityGate() = default;
  virtual Status wait_durable() = 0;
};

class CommitPipeline {
 public:
  static constexpr std::uint32_t kPermits = 7;

  CommitPipeline(CommitEnv& env, std::shared_ptr<WriteStallController> stall)
      : env_(env), stall_(std::move(stall)) {}

  // Commits `batch` for a transaction that read at `read_seq`.
  Status commit(Batch batch, SequenceNumber read_seq, bool durable);

  const std::atomic<SequenceNumber>& visible_seq() const { return visible_seq_; }
  SequenceNumber visible() const { return visible_seq_.load(std::memory_order_acquire); }
  SequenceNumber next_seq() const { return next_seq_.load(std::memory_order_acquire); }
  // Set once at open, before any commit.
  void set_sequences(SequenceNumber visible, SequenceNumber next);

  void set_durability_gate(std::shared_ptr<DurabilityGate> gate);
  // Blocks until every batch up to `seq` is published (or the pipeline is shut down with
  // nothing in flight).
  void wait_published(SequenceNumber seq);

  // The lowest log segment of a batch that is logged but not yet published (its records
  // may not be in any memtable yet); nothing when none is in flight.
  std::optional<std::uint64_t> min_inflight_segment();

  void shut_down();
  bool is_shut_down() const { return shut_down_.load(std::memory_order_acquire); }
  SequenceNumber oracle_gc_floor() const;

 private:
  struct Record {
    SequenceNumber seq = 0;
    std::uint32_t count = 0;
    std::uint64_t wal_segment = 0;
    bool done = false;
    bool published = false;
    std::optional<StorageError> error;
  };

  Status acquire_permit();
  void release_permit();
  // Publishes every finished record at the head of the queue, in order.
  void publish_locked();
  void finish(const std::shared_ptr<Record>& r, std::optional<StorageError> error);

  CommitEnv& env_;
  std::shared_ptr<WriteStallController> stall_;
  std::atomic<SequenceNumber> visible_seq_{0};
  std::atomic<SequenceNumber> next_seq_{1};
  std::atomic<bool> shut_down_{false};

  std::mutex write_lock_;
  mutable std::mutex oracle_mu_;
  CommitOracle oracle_;

  std::mutex permit_mu_;
  std::condition_variable permit_cv_;
  std::uint32_t permits_ = kPermits;

  std::mutex queue_mu_;
  std::condition_variable queue_cv_;
  std::deque<std::shared_ptr<Record>> queue_;

  std::mutex gate_mu_;
  std::shared_ptr<DurabilityGate> gate_;
};

}  // namespace mervik::kvstore
