#include "engine/key/graph_keys.hpp"

#include "engine/key/foreign_id_range.hpp"
#include "engine/key/prefix_range.hpp"
#include "engine/key/record_key.hpp"

namespace mervik::key {

namespace {

std::expected<Key, KeyError> direction_prefix(std::uint32_t ns, std::uint32_t db,
                                              std::string_view table, const val::RecordIdKey& id,
                                              GraphDirection direction) {
  auto prefix = record_family_prefix(ns, db, table, id, '~');
  if (!prefix) return prefix;
  LayoutWriter io(KeyWriter(std::move(*prefix)));
  graph_direction(io, direction);
  return std::move(io).take();
}

std::expected<Key, KeyError> foreign_table_prefix(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKey& id,
                                                  GraphDirection direction, std::string_view ft) {
  auto prefix = direction_prefix(ns, db, table, id, direction);
  if (!prefix) return prefix;
  KeyWriter out(std::move(*prefix));
  out.write_string(ft);
  return std::move(out).take();
}

}  // namespace

std::expected<KeyRange, KeyError> graph_record_range(std::uint32_t ns, std::uint32_t db,
                                                     std::string_view table,
                                                     const val::RecordIdKey& id) {
  auto prefix = record_family_prefix(ns, db, table, id, '~');
  if (!prefix) return std::unexpected(prefix.error());
  return prefix_range(*prefix);
}

std::expected<KeyRange, KeyError> graph_direction_range(std::uint32_t ns, std::uint32_t db,
                                                        std::string_view table,
                                                        const val::RecordIdKey& id,
                                                        GraphDirection direction) {
  auto prefix = direction_prefix(ns, db, table, id, direction);
  if (!prefix) return std::unexpected(prefix.error());
  return prefix_range(*prefix);
}

std::expected<KeyRange, KeyError> graph_foreign_table_range(std::uint32_t ns, std::uint32_t db,
                                                            std::string_view table,
                                                            const val::RecordIdKey& id,
                                                            GraphDirection direction,
                                                            std::string_view ft) {
  auto prefix = foreign_table_prefix(ns, db, table, id, direction, ft);
  if (!prefix) return std::unexpected(prefix.error());
  return prefix_range(*prefix);
}

std::expected<KeyRange, KeyError> graph_foreign_id_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, const val::RecordIdKey& id,
    GraphDirection direction, std::string_view ft, const val::RecordIdKeyRange& fk_range) {
  auto prefix = foreign_table_prefix(ns, db, table, id, direction, ft);
  if (!prefix) return std::unexpected(KeyError::message("Failed to encode graph range key"));
  auto range = foreign_id_range(*prefix, fk_range);
  if (!range) return std::unexpected(KeyError::message("Failed to encode graph range key"));
  return std::move(*range);
}

}  // namespace mervik::key
