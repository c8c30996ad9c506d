#pragma once
// The durable record of the levels: which tables make up each level, the next table id,
// `log_number` (the first log segment replay must read), the last sequence number stored in
// any table, and a list of (u64 key, u128 value) records. One file,
// "manifest/00000000000000000000.manifest", always replaced whole through a synced
// temporary file, a rename and a directory sync.
//
// Encoding, big-endian: version u16, next table id u64, log_number u64, last sequence u64,
// level count u8, per level (table count u32, table ids u64…), record count u32, per record
// (length u32 = 24, key u64, value u128). A file ending right after the levels has no
// records.
//
// Level lists are shared and copied on change, so readers holding an older list are not
// disturbed. The object itself is guarded by the store's levels lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/kv-store/store_options.hpp"
#include "engine/kv-store/table_reader.hpp"

namespace mervik::kvstore {

struct ManifestRecord {
  std::uint64_t key = 0;
  u128 value = 0;
  bool operator==(const ManifestRecord&) const = default;
};

using Level = std::shared_ptr<const std::vector<TableRef>>;

struct LevelManifest {
  static constexpr std::uint16_t kFormatVersion = 1;

  std::string path;  // the manifest file
  std::vector<Level> levels;
  std::uint64_t log_number = 0;
  std::uint64_t last_sequence = 0;
  std::uint16_t version = kFormatVersion;
  std::shared_ptr<std::atomic<std::uint64_t>> next_table_id =
      std::make_shared<std::atomic<std::uint64_t>>(1);
  std::vector<ManifestRecord> records;
  std::set<std::uint64_t> reserved;  // table ids a compaction pass has taken

  // A fresh manifest of `level_count` empty levels (not written).
  static LevelManifest fresh(std::string path, std::uint8_t level_count);

  std::uint64_t take_table_id() { return next_table_id->fetch_add(1, std::memory_order_acq_rel); }
  Bytes encode() const;

  // Reads the manifest of `options.path` or, when there is none, writes a fresh one of
  // `options.level_count` levels; then checks it against the log segments and the tables.
  static Result<LevelManifest> load(const StoreOptionsRef& options);
};

std::string manifest_path(std::string_view store_dir);

// Replaces the manifest file with the encoding of `m`: a temporary file ".tmp_<ns>_<rand>"
// in the same directory, written and synced, given the old file's permissions, renamed
// over the manifest, then the directory synced. Failures are StorageError::Io; a failed
// rename leaves the old file and no temporary file.
Status write_manifest(Env& env, const LevelManifest& m);

// Every table of every level by id (a later level's entry wins).
std::vector<std::pair<std::uint64_t, TableRef>> live_tables_by_id(const LevelManifest& m);

}  // namespace mervik::kvstore
