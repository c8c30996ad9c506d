#pragma once
// The live write-ahead log of a store: the directory, its options and the writer of the
// active segment, behind one lock. Appends, syncs, rotation and close are serialised, so
// each logical record is contiguous in its segment. Thread-safe.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/wal_error.hpp"
#include "engine/kv-store/wal_writer.hpp"

namespace mervik::kvstore {

class Wal {
 public:
  // Prepares `dir` (created when missing; stale "*.wal.repair" files removed) and opens the
  // active segment: the larger of `lowest_segment` and the highest segment present.
  static WalResult<std::unique_ptr<Wal>> open(EnvRef env, std::string dir,
                                              std::uint64_t lowest_segment, WalOptions options);

  Wal(const Wal&) = delete;
  Wal& operator=(const Wal&) = delete;

  // Appends one logical record (no sync).
  WalResult<void> add_record(ByteView data);
  // Appends, and syncs when `sync` is set. `segment` receives the segment written to.
  WalResult<void> append(ByteView data, bool sync, std::uint64_t* segment = nullptr);
  // Makes everything appended so far durable (also on a closed log).
  WalResult<void> sync();
  // Syncs the current segment and switches to the next id; on failure nothing changes.
  // Errors are Other "Failed to rotate WAL before memtable rotation: " + the log error.
  Status rotate();
  // Reopens the active segment's file (after a repair replaced it).
  WalResult<void> reopen_active();
  // Closes the log (twice does nothing); syncs it when dirty.
  WalResult<void> close();

  std::uint64_t active_id() const;
  bool closed() const;
  const std::string& dir() const { return dir_; }
  const WalOptions& options() const { return options_; }

 private:
  Wal(EnvRef env, std::string dir, WalOptions options, WalWriter writer);

  EnvRef env_;
  std::string dir_;
  WalOptions options_;
  mutable std::mutex mu_;
  WalWriter writer_;
  bool closed_ = false;
};

// The commit step: rewrites every present value as its inline value location, refuses a
// batch that could never fit an empty memtable of `memtable_arena_size` bytes (ArenaFull,
// nothing logged), appends the encoding under the log lock and syncs when asked. Returns the
// batch to insert into the memtable; `logged_segment` receives the segment it went to, which
// insert_with_rotation needs so that segment outlives the memtable the batch lands in.
Result<Batch> write_batch_to_wal(Wal& wal, const Batch& batch, SequenceNumber starting_seq,
                                 bool sync, std::uint64_t memtable_arena_size,
                                 std::uint64_t* logged_segment = nullptr);

}  // namespace mervik::kvstore
