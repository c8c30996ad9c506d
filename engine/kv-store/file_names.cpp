#include "engine/kv-store/file_names.hpp"

#include <fmt/format.h>

#include "engine/kv-store/env.hpp"

namespace mervik::kvstore {

std::string numbered_file_name(std::uint64_t number, std::string_view extension) {
  if (extension.empty()) return fmt::format("{:020}", number);
  return fmt::format("{:020}.{}", number, extension);
}

std::string table_file_name(std::uint64_t table_id) { return numbered_file_name(table_id, "sst"); }

std::string table_path(std::string_view store_dir, std::uint64_t table_id) {
  return path_join(path_join(store_dir, kTablesDir), table_file_name(table_id));
}

std::string vlog_file_name(std::uint32_t file_id) { return numbered_file_name(file_id, "vlog"); }

std::string manifest_file_name() { return numbered_file_name(0, "manifest"); }

std::optional<std::uint64_t> parse_decimal_u64(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

std::optional<std::uint64_t> parse_table_file_name(std::string_view name) {
  if (name.size() != 24 || !name.ends_with(".sst")) return std::nullopt;
  return parse_decimal_u64(name.substr(0, 20));
}

std::optional<std::uint32_t> parse_vlog_file_name(std::string_view name) {
  if (name.size() != 25 || !name.ends_with(".vlog")) return std::nullopt;
  const auto digits = name.substr(0, 20);
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  auto v = parse_decimal_u64(digits);
  if (!v || *v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

}  // namespace mervik::kvstore
