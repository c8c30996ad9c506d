#include "engine/key/record_key.hpp"

#include "engine/key/prefix_range.hpp"

namespace mervik::key {

Key table_family_prefix(std::uint32_t ns, std::uint32_t db, std::string_view table, char marker) {
  LayoutWriter io;
  table_scope(io, ns, db, table);
  io.u8(static_cast<std::uint8_t>(marker));
  return std::move(io).take();
}

std::expected<Key, KeyError> record_family_prefix(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKey& id, char marker) {
  LayoutWriter io(KeyWriter(table_family_prefix(ns, db, table, marker)));
  io.id(id, KeyValueForm::Exact);
  if (!io.ok()) return std::unexpected(KeyError::unencodable());
  return std::move(io).take();
}

KeyRange record_range(std::uint32_t ns, std::uint32_t db, std::string_view table) {
  return prefix_range(table_family_prefix(ns, db, table, '*'));
}

std::expected<KeyRange, KeyError> record_id_range(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKeyRange& range) {
  KeyRange all = record_range(ns, db, table);
  KeyRange out;
  if (const auto* start = range.start.value()) {
    auto key = record_family_prefix(ns, db, table, *start, '*');
    if (!key) return std::unexpected(key.error());
    out.start = range.start.kind() == val::BoundKind::Included ? std::move(*key)
                                                               : with_suffix(std::move(*key), 0x00);
  } else {
    out.start = std::move(all.start);
  }
  if (const auto* end = range.end.value()) {
    auto key = record_family_prefix(ns, db, table, *end, '*');
    if (!key) return std::unexpected(key.error());
    out.end = range.end.kind() == val::BoundKind::Included ? with_suffix(std::move(*key), 0x00)
                                                           : std::move(*key);
  } else {
    out.end = std::move(all.end);
  }
  return out;
}

}  // namespace mervik::key
