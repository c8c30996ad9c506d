#pragma once
// Reference keys: table scope "&" id ft field fk — the record table:id is referenced by the
// record ft:fk through the field whose path text is `field`. Ids use the exact value form.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_error.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/val/record_id_key.hpp"

namespace mervik::key {

struct ReferenceKey : KVKey<ReferenceKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  val::RecordIdKey id;
  std::string ft;
  std::string field;
  val::RecordIdKey fk;

  ReferenceKey() = default;
  ReferenceKey(std::uint32_t ns, std::uint32_t db, std::string table, val::RecordIdKey id,
               std::string ft, std::string field, val::RecordIdKey fk)
      : ns(ns),
        db(db),
        table(std::move(table)),
        id(std::move(id)),
        ft(std::move(ft)),
        field(std::move(field)),
        fk(std::move(fk)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("&");
    io.id(k.id, KeyValueForm::Exact);
    io.string(k.ft);
    io.string(k.field);
    io.id(k.fk, KeyValueForm::Exact);
  }
  friend bool operator==(const ReferenceKey&, const ReferenceKey&) = default;
};

// All references into the records of a table.
KeyRange reference_table_range(std::uint32_t ns, std::uint32_t db, std::string_view table);

// All references to one record; narrowed to a referencing table `ft`, and further to a field.
std::expected<KeyRange, KeyError> reference_range(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKey& id,
                                                  std::optional<std::string_view> ft = {},
                                                  std::optional<std::string_view> field = {});

// References to one record from table `ft` through `field` whose referencing record id lies in
// `fk_range` (the bound rule of edge ranges). Without a field the lookup fails with "Cannot scan
// a specific range of record references without a referencing field".
std::expected<KeyRange, KeyError> reference_foreign_id_range(std::uint32_t ns, std::uint32_t db,
                                                             std::string_view table,
                                                             const val::RecordIdKey& id,
                                                             std::string_view ft,
                                                             std::optional<std::string_view> field,
                                                             const val::RecordIdKeyRange& fk_range);

}  // namespace mervik::key
