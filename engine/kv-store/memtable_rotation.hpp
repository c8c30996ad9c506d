#pragma once
// The store-level handling of the active memtable: inserting a logged batch (rotating a full
// memtable onto a new log segment), freezing it, and writing frozen memtables out, one at a
// time or all of them at shutdown.
//
// Log segments and memtables: a memtable's tag names the oldest log segment whose records it
// may hold. A batch logged to segment S that lands in a memtable of a later segment (another
// committer rotated in between) lowers that memtable's tag to S before it is inserted, and
// until it is inserted the commit pipeline reports it in flight (StoreCore::inflight_segment).
// log_number, the first segment replay reads, never passes the tag of a memtable still in
// memory nor the segment of a batch in flight: first_needed_segment is the one place that
// bound is computed, and every flush records it.

#include <cstdint>
#include <optional>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/store_core.hpp"

namespace mervik::kvstore {

// The insert step of a commit, after the batch reached log segment `logged_segment`. A full,
// non-empty active memtable is frozen under a new table id and replaced by a fresh one on
// the next log segment (the background flush is woken); the insert is then retried once. A
// batch larger than a whole arena fails with ArenaFull without rotating.
Status insert_with_rotation(StoreCore& store, const Batch& batch, std::uint64_t logged_segment);

// Freezes a non-empty active memtable onto a new log segment, as a rotation does; false when
// the active memtable was empty (nothing changes then).
Result<bool> rotate_active_memtable(StoreCore& store);

// The first log segment whose records are still only in memory once the frozen memtable
// with table id `excluded` (if any) is in a table: the lowest of the in-flight segment, the
// active memtable's tag and the other frozen memtables' tags.
std::uint64_t first_needed_segment(StoreCore& store, std::optional<std::uint64_t> excluded);

// Writes a frozen memtable out under its table id, recording log_number =
// first_needed_segment(its table id); an empty one just leaves the list. The caller makes
// sure every entry of the memtable is published (a table holds published entries only).
Status flush_immutable(StoreCore& store, const ImmutableMemtable& entry);

// Shutdown: the active memtable joins the frozen ones (the log is not switched), every
// frozen memtable is written out in table-id order, and when something was written and
// nothing is left in memory, log_number moves past the current segment. The caller has
// stopped commits. Returns the first failure.
Status flush_all_memtables(StoreCore& store);

}  // namespace mervik::kvstore
