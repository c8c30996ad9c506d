#pragma once
// Rebuilding memtables from the log at open, and repairing one damaged segment.
//
// Runs on one thread, during open, on files no writer touches.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/kv-store/env.hpp"
#include "engine/kv-store/memtable.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

struct ReplayResult {
  std::optional<SequenceNumber> largest_seq;  // absent when none (or 0)
  // Non-empty memtables with the segment their records came from, in replay order.
  std::vector<std::pair<MemtableRef, std::uint64_t>> memtables;
  bool any_applied = false;
};

// Replays every segment from `log_number` on into memtables of `arena_size` bytes. A damaged
// segment ends the replay with StorageError::WalCorruption (segment, offset after the last
// good record, "Corrupted WAL record: " + the reader's corruption).
Result<ReplayResult> replay_wal(Env& env, const std::string& wal_dir, std::uint64_t log_number,
                                std::uint64_t arena_size);

// A segment's records may fill several replayed memtables. After memtables [0, i] are in
// tables, the first segment replay must still read is the segment of memtable i + 1 (the
// memtable itself's segment + 1 when it is the last): flushing memtable i must record that
// as log_number, never more, or a crash before the next flush loses the rest of the segment.
std::uint64_t first_needed_segment_after(const ReplayResult& replay, std::size_t i);

struct RepairOptions {
  // Drop whatever follows the damage even when intact records follow it (in the segment
  // or in later segments). Off: such damage is reported, never silently cut away.
  bool allow_truncation = false;
};

// Rewrites segment `segment_id` so that it holds only the records before the damage (the
// segment is deleted when none is readable). Without `allow_truncation` the repair is
// refused when intact records follow the damage, because cutting them would lose
// acknowledged writes; only a torn tail of the newest segment is cut.
Status repair_wal_segment(Env& env, const std::string& wal_dir, std::uint64_t segment_id,
                          RepairOptions options = {});

}  // namespace mervik::kvstore
