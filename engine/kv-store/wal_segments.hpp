#pragma once
// Segment files of a log directory: segment n is n as 20 digits, ".", the extension.
// Listing fails with "Invalid segment name format" (invalid input) on any regular file
// whose name does not start with a decimal number, so the directory holds nothing else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/kv-store/env.hpp"
#include "engine/kv-store/wal_error.hpp"

namespace mervik::kvstore {

struct SegmentName {
  std::uint64_t id = 0;
  std::string extension;  // possibly empty
};

// Splits at the first "."; the part before must be a decimal u64 (optional "+"); the run
// of dots after it is skipped and the rest is the extension.
std::optional<SegmentName> parse_segment_name(std::string_view name);

std::string segment_file_name(std::uint64_t id, std::string_view extension = "wal");

// Ids of the "wal" segments, ascending. Directories are passed over.
WalResult<std::vector<std::uint64_t>> list_wal_segment_ids(Env& env, const std::string& dir);

// (path, id) of every segment file, sorted by id.
WalResult<std::vector<std::pair<std::string, std::uint64_t>>> list_wal_segment_files(
    Env& env, const std::string& dir);

}  // namespace mervik::kvstore
