#pragma once
// The store-level handling of the active memtable: inserting a committed batch (rotating a
// full memtable onto a new log segment), and writing every memtable out at shutdown.

#include <optional>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/store_core.hpp"

namespace mervik::kvstore {

// The insert step of a commit (after the batch reached the log). A full, non-empty active
// memtable is made immutable under a new table id and replaced by a fresh one on the next
// log segment; the insert is then retried once. A batch larger than a whole arena fails
// with ArenaFull without rotating.
//
// `logged_segment` is the segment the batch was logged to (write_batch_to_wal gives it).
// The batch may land in a memtable of a later segment (the one that triggers a rotation
// always does); that memtable's tag is then lowered so the flush never moves log_number past
// a segment holding records still only in memory.
Status insert_with_rotation(StoreCore& store, const Batch& batch,
                            std::optional<std::uint64_t> logged_segment = std::nullopt);

// Writes out every immutable memtable and then the active one (the log is not rotated), and
// moves log_number past the current segment. Returns the first failure.
Status flush_all_memtables(StoreCore& store);

}  // namespace mervik::kvstore
