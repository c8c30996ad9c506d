#include "engine/key/reference_key.hpp"

#include "engine/key/foreign_id_range.hpp"
#include "engine/key/prefix_range.hpp"
#include "engine/key/record_key.hpp"

namespace mervik::key {

KeyRange reference_table_range(std::uint32_t ns, std::uint32_t db, std::string_view table) {
  return prefix_range(table_family_prefix(ns, db, table, '&'));
}

std::expected<KeyRange, KeyError> reference_range(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKey& id,
                                                  std::optional<std::string_view> ft,
                                                  std::optional<std::string_view> field) {
  auto prefix = record_family_prefix(ns, db, table, id, '&');
  if (!prefix) return std::unexpected(prefix.error());
  KeyWriter out(std::move(*prefix));
  if (ft) {
    out.write_string(*ft);
    if (field) out.write_string(*field);
  }
  return prefix_range(out.output());
}

std::expected<KeyRange, KeyError> reference_foreign_id_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, const val::RecordIdKey& id,
    std::string_view ft, std::optional<std::string_view> field,
    const val::RecordIdKeyRange& fk_range) {
  if (!field) {
    return std::unexpected(KeyError::message(
        "Cannot scan a specific range of record references without a referencing field"));
  }
  auto prefix = record_family_prefix(ns, db, table, id, '&');
  if (!prefix) return std::unexpected(prefix.error());
  KeyWriter out(std::move(*prefix));
  out.write_string(ft);
  out.write_string(*field);
  auto range = foreign_id_range(out.output(), fk_range);
  if (!range) return std::unexpected(KeyError::unencodable());
  return std::move(*range);
}

}  // namespace mervik::key
