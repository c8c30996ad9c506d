#pragma once
// One compaction pass: merges the chosen tables in internal-key order, drops the versions
// no reader can see any more, writes the rest into one new table of the target level,
// swaps it for the inputs in the manifest and deletes the input files. Values are copied
// in stored form (value-log pointers stay pointers).
//
// What a version needs to survive (the group filter): it is the newest version of its key;
// or it is the newest version some open snapshot sees; or, in a store that keeps versions,
// versioned reads can still reach it (some reader, an open snapshot or any later one, sees
// no newer hard deletion or replacement that hides it; it is not itself a hard deletion;
// and it is inside the retention period or is the version a read at the start of that
// period finds). In a store that keeps versions a hard deletion or replacement also stays
// while anything older it hides may remain (kept here, or below the output level). At the
// bottom level a newest hard deletion that every open snapshot sees drops the whole key.
//
// Passes must not overlap (the caller serialises them). Commits, flushes and readers go on
// during the merge; readers see either the inputs or the output.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/kv-store/compaction_picker.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/store_core.hpp"

namespace mervik::kvstore {

struct CompactionFilter {
  std::vector<SequenceNumber> snapshots;  // ascending, distinct
  bool is_bottom = false;
  bool versioning = false;
  std::uint64_t retention_ns = 0;  // 0: no limit
  std::uint64_t now_ns = 0;
};

struct VersionRecord {
  Bytes user_key;
  std::uint64_t timestamp = 0;
  std::uint64_t trailer = 0;
  Bytes value;
  SequenceNumber seq() const { return trailer >> 8; }
  std::uint8_t kind() const { return static_cast<std::uint8_t>(trailer & 0xFF); }
};

// The surviving versions of one user key, newest first. InvalidArgument when a version
// carries sequence 0 while snapshots are open.
Result<std::vector<VersionRecord>> filter_versions(std::vector<VersionRecord> versions,
                                                   const CompactionFilter& f);

struct CompactionContext {
  StoreCore& core;
  LeveledCompaction strategy;
  bool versioning = false;
  std::uint64_t retention_ns = 0;
  std::function<std::uint64_t()> now_ns;
  // The open snapshots, read once before the merge.
  std::function<std::vector<SequenceNumber>()> snapshots;
  // Runs `fn` while no memtable flush is writing into the value log.
  std::function<void(const std::function<void()>&)> with_flushes_paused;
};

// One pass; false when there was nothing to compact.
Result<bool> run_compaction_pass(CompactionContext& ctx);

}  // namespace mervik::kvstore
