#pragma once
// Writing an immutable memtable out as a level-0 table and recording it durably, and the
// start-up housekeeping that goes with it.

#include <cstdint>

#include "engine/kv-store/store_core.hpp"

namespace mervik::kvstore {

// Writes `memtable` as table `table_id` of level 0 (long inline values move to the value
// log, the versioned index gets every entry and is synced), then records the table and
// log_number = `next_log_number` (when higher than the recorded one) in the manifest and
// drops the memtable from the immutable list. `next_log_number` is the first log segment
// still needed once this memtable is in a table: first_needed_segment (memtable_rotation.hpp)
// for a frozen memtable, first_needed_segment_after (wal_replay.hpp) for a replayed one.
// When the manifest cannot be written the levels are restored, the memtable stays in the
// list and the store's background error is recorded.
Status flush_memtable(StoreCore& store, const MemtableRef& memtable, std::uint64_t table_id,
                      std::uint64_t next_log_number);

// The smallest non-zero value-log file id any table of the levels refers to (0 for none).
std::uint32_t vlog_cleanup_threshold(const LevelManifest& m);

// Purges versioned-index entries that point below `threshold`, then retires the value-log
// files below it (never the active one). Threshold 0 does nothing; never fails.
void cleanup_value_log(StoreCore& store, std::uint32_t threshold);

// Deletes table files in "sstables" that no level names (failed deletions are ignored;
// names that are not table names are left alone).
Status remove_orphaned_tables(StoreCore& store);

// With a value log: cleanup_value_log with the threshold of the loaded levels.
void cleanup_value_log_at_open(StoreCore& store);

}  // namespace mervik::kvstore
