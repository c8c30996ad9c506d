#pragma once
// Names of the storage engine's files: numbered files are the number in decimal, padded
// with zeros to 20 digits, then the extension (table 7 is "00000000000000000007.sst").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mervik::kvstore {

inline constexpr std::string_view kTablesDir = "sstables";
inline constexpr std::string_view kWalDir = "wal";
inline constexpr std::string_view kManifestDir = "manifest";
inline constexpr std::string_view kVlogDir = "vlog";
inline constexpr std::string_view kVersionedIndexDir = "versioned_index";
inline constexpr std::string_view kVersionedIndexFile = "index.bpt";
inline constexpr std::string_view kLockFile = "LOCK";

// "00000000000000000042" + "." + extension (no dot when the extension is empty).
std::string numbered_file_name(std::uint64_t number, std::string_view extension);

std::string table_file_name(std::uint64_t table_id);
// store directory / "sstables" / table file name
std::string table_path(std::string_view store_dir, std::uint64_t table_id);
std::string vlog_file_name(std::uint32_t file_id);
std::string manifest_file_name();

// A table id from a name of exactly 24 characters ending in ".sst" whose first 20
// characters are decimal digits (a leading "+" is accepted in their place) fitting in u64.
std::optional<std::uint64_t> parse_table_file_name(std::string_view name);

// A value-log id from a name of exactly 25 bytes ending in ".vlog" whose first 20
// characters are digits of a number that fits in u32.
std::optional<std::uint32_t> parse_vlog_file_name(std::string_view name);

// A decimal u64, optionally preceded by "+"; nothing for anything else (empty, "+" alone,
// a sign "-", other characters, overflow).
std::optional<std::uint64_t> parse_decimal_u64(std::string_view digits);

}  // namespace mervik::kvstore
