#include "engine/kv-store/wal_segments.hpp"

#include <algorithm>

#include "engine/kv-store/file_names.hpp"

namespace mervik::kvstore {

std::optional<SegmentName> parse_segment_name(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view number = dot == std::string_view::npos ? name : name.substr(0, dot);
  auto id = parse_decimal_u64(number);
  if (!id) return std::nullopt;
  SegmentName out{*id, {}};
  if (dot != std::string_view::npos) {
    std::size_t i = dot;
    while (i < name.size() && name[i] == '.') ++i;
    out.extension = std::string(name.substr(i));
  }
  return out;
}

std::string segment_file_name(std::uint64_t id, std::string_view extension) {
  return numbered_file_name(id, extension);
}

WalResult<std::vector<std::pair<std::string, std::uint64_t>>> list_wal_segment_files(
    Env& env, const std::string& dir) {
  auto entries = env.list_dir(dir);
  if (!entries) return std::unexpected(WalError::from_storage(entries.error()));
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& e : *entries) {
    if (e.is_dir) continue;
    auto parsed = parse_segment_name(e.name);
    if (!parsed)
      return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "Invalid segment name format"));
    if (parsed->extension == "wal") out.emplace_back(path_join(dir, e.name), parsed->id);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

WalResult<std::vector<std::uint64_t>> list_wal_segment_ids(Env& env, const std::string& dir) {
  auto files = list_wal_segment_files(env, dir);
  if (!files) return std::unexpected(files.error());
  std::vector<std::uint64_t> ids;
  ids.reserve(files->size());
  for (const auto& f : *files) ids.push_back(f.second);
  return ids;
}

}  // namespace mervik::kvstore
