#pragma once
// Record keys: table scope "*" id, the id in the exact value form, so records of a table sort by
// record id. The same layout with "&" or "~" in place of "*" is the prefix of a record's
// references or edges.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_error.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/val/record_id_key.hpp"

namespace mervik::key {

struct RecordKey : KVKey<RecordKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  val::RecordIdKey id;

  RecordKey() = default;
  RecordKey(std::uint32_t ns, std::uint32_t db, std::string table, val::RecordIdKey id)
      : ns(ns), db(db), table(std::move(table)), id(std::move(id)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("*");
    io.id(k.id, KeyValueForm::Exact);
  }
  friend bool operator==(const RecordKey&, const RecordKey&) = default;
};

// table scope followed by `marker` ("*", "&", "~"): the prefix of a table's records, references
// or edges. Cannot fail.
Key table_family_prefix(std::uint32_t ns, std::uint32_t db, std::string_view table, char marker);

// table scope, `marker`, then the record's id (exact form): the prefix of one record's
// references ("&") or edges ("~").
std::expected<Key, KeyError> record_family_prefix(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKey& id, char marker);

// All records of a table.
KeyRange record_range(std::uint32_t ns, std::uint32_t db, std::string_view table);

// The records of a table whose id lies within `range`: an inclusive start is the record's key, an
// exclusive one that key + 0x00; an inclusive end is the key + 0x00, an exclusive one the key;
// unbounded ends are the table's record range ends.
std::expected<KeyRange, KeyError> record_id_range(std::uint32_t ns, std::uint32_t db,
                                                  std::string_view table,
                                                  const val::RecordIdKeyRange& range);

}  // namespace mervik::key
