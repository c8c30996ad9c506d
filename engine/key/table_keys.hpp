#pragma once
// Keys in the scope of one table ("/*" ns "*" db "*" table): field, index and event definitions,
// the views the table feeds, live queries, index-id lookups and the index-id generator.

#include <cstdint>
#include <string>

#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// table scope "!" tag name: "fd", "ix", "ev".
struct TableNamedKey : KVKey<TableNamedKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  Tag tag;
  std::string name;

  TableNamedKey() = default;
  TableNamedKey(std::uint32_t ns, std::uint32_t db, std::string table, Tag tag, std::string name)
      : ns(ns), db(db), table(std::move(table)), tag(tag), name(std::move(name)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!");
    io.tag(k.tag);
    io.string(k.name);
  }
  friend bool operator==(const TableNamedKey&, const TableNamedKey&) = default;
};

// table scope "!ft" foreign table: a view table fed by this table.
struct ForeignTableKey : KVKey<ForeignTableKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::string foreign_table;

  ForeignTableKey() = default;
  ForeignTableKey(std::uint32_t ns, std::uint32_t db, std::string table, std::string foreign_table)
      : ns(ns), db(db), table(std::move(table)), foreign_table(std::move(foreign_table)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!ft");
    io.string(k.foreign_table);
  }
  friend bool operator==(const ForeignTableKey&, const ForeignTableKey&) = default;
};

// table scope "!lq" lq: a live query on the table.
struct TableLiveQueryKey : KVKey<TableLiveQueryKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  val::Uuid lq;

  TableLiveQueryKey() = default;
  TableLiveQueryKey(std::uint32_t ns, std::uint32_t db, std::string table, val::Uuid lq)
      : ns(ns), db(db), table(std::move(table)), lq(lq) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!lq");
    io.uuid(k.lq);
  }
  friend bool operator==(const TableLiveQueryKey&, const TableLiveQueryKey&) = default;
};

// table scope "!il" ix: resolves an index id to the index's name.
struct TableIndexIdKey : KVKey<TableIndexIdKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;

  TableIndexIdKey() = default;
  TableIndexIdKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix)
      : ns(ns), db(db), table(std::move(table)), ix(ix) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!il");
    io.u32(k.ix);
  }
  friend bool operator==(const TableIndexIdKey&, const TableIndexIdKey&) = default;
};

// table scope "!" tag start: "ih" batches of the index-id generator.
struct TableBatchKey : KVKey<TableBatchKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  Tag tag;
  std::int64_t start = 0;

  TableBatchKey() = default;
  TableBatchKey(std::uint32_t ns, std::uint32_t db, std::string table, Tag tag, std::int64_t start)
      : ns(ns), db(db), table(std::move(table)), tag(tag), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!");
    io.tag(k.tag);
    io.i64(k.start);
  }
  friend bool operator==(const TableBatchKey&, const TableBatchKey&) = default;
};

// table scope "!" tag node: "is" states of the index-id generator.
struct TableNodeKey : KVKey<TableNodeKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  Tag tag;
  val::Uuid node;

  TableNodeKey() = default;
  TableNodeKey(std::uint32_t ns, std::uint32_t db, std::string table, Tag tag, val::Uuid node)
      : ns(ns), db(db), table(std::move(table)), tag(tag), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!");
    io.tag(k.tag);
    io.uuid(k.node);
  }
  friend bool operator==(const TableNodeKey&, const TableNodeKey&) = default;
};

}  // namespace mervik::key
