#pragma once
// Leveled compaction's choice of what to merge next. Every level is scored against a size
// target that grows geometrically from level 1 (level 0 also by its table count); the
// highest score of at least 1.0 picks the source level. Level 0 moves down whole; a deeper
// level moves its largest table (weighted up by deletions) together with the tables that
// overlap it. Every table of the target level that overlaps the moved ones joins. The last
// level compacts into itself. Reads only the sizes recorded with the tables.

#include <cstdint>
#include <vector>

#include "engine/kv-store/level_manifest.hpp"

namespace mervik::kvstore {

struct LeveledCompaction {
  std::uint64_t level0_compaction_trigger = 4;
  std::uint64_t max_bytes_for_level_base = 268435456;
  double level_multiplier = 10.0;
};

struct CompactionChoice {
  bool skip = true;
  std::vector<std::uint64_t> tables;  // source-level tables first, then target-level ones
  std::uint8_t target_level = 0;
  std::uint8_t source_level = 0;
};

// The caller holds the levels lock.
Result<CompactionChoice> pick_levels(const LevelManifest& m, const LeveledCompaction& s);

}  // namespace mervik::kvstore
