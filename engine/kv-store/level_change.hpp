#pragma once
// One change set of the levels (tables added and removed, `log_number` moved, records
// added and dropped), applied to the in-memory manifest with an undo record so that a
// manifest that cannot be written leaves the levels exactly as before. Callers hold the
// levels lock for writing.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/kv-store/level_manifest.hpp"

namespace mervik::kvstore {

struct LevelChange {
  std::optional<std::uint64_t> log_number;
  std::optional<std::uint16_t> version;
  std::set<std::pair<std::uint8_t, std::uint64_t>> deleted_tables;  // (level, table id)
  std::vector<std::pair<std::uint8_t, TableRef>> added_tables;
  std::set<std::uint64_t> dropped_records;  // record keys
  std::vector<ManifestRecord> added_records;
};

struct LevelChangeUndo {
  std::uint64_t last_sequence = 0;
  std::optional<std::uint16_t> version;
  std::optional<std::uint64_t> log_number;
  std::vector<std::pair<std::uint8_t, TableRef>> removed;
  std::vector<std::pair<std::uint8_t, std::uint64_t>> added;
  std::vector<ManifestRecord> dropped_records;
  std::vector<std::uint64_t> added_record_keys;
};

// Level 0 is ordered by largest sequence number descending (a table goes before the first
// one whose largest sequence is not greater); deeper levels by smallest point key
// ascending. Levels that do not exist are ignored; a smaller `log_number` is ignored.
LevelChangeUndo apply_level_change(LevelManifest& m, const LevelChange& change);
void revert_level_change(LevelManifest& m, const LevelChangeUndo& undo);

}  // namespace mervik::kvstore
