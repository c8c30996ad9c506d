#pragma once
// Keys in the scope of one database ("/*" ns "*" db): its definitions, tables, models, sequences
// with their batches and states, and the table-id generator.

#include <cstdint>
#include <string>

#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// scope "!" tag name: "ac", "ap", "az", "bu", "cg", "fn", "md", "pa", "sq", "us".
struct DatabaseNamedKey : KVKey<DatabaseNamedKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  Tag tag;
  std::string name;

  DatabaseNamedKey() = default;
  DatabaseNamedKey(std::uint32_t ns, std::uint32_t db, Tag tag, std::string name)
      : ns(ns), db(db), tag(tag), name(std::move(name)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!");
    io.tag(k.tag);
    io.string(k.name);
  }
  friend bool operator==(const DatabaseNamedKey&, const DatabaseNamedKey&) = default;
};

// scope "!tb" table: a table definition.
struct DatabaseTableKey : KVKey<DatabaseTableKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;

  DatabaseTableKey() = default;
  DatabaseTableKey(std::uint32_t ns, std::uint32_t db, std::string table)
      : ns(ns), db(db), table(std::move(table)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!tb");
    io.string(k.table);
  }
  friend bool operator==(const DatabaseTableKey&, const DatabaseTableKey&) = default;
};

// scope "!ml" name version: a machine-learning model definition.
struct ModelDefinitionKey : KVKey<ModelDefinitionKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string name;
  std::string version;

  ModelDefinitionKey() = default;
  ModelDefinitionKey(std::uint32_t ns, std::uint32_t db, std::string name, std::string version)
      : ns(ns), db(db), name(std::move(name)), version(std::move(version)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!ml");
    io.string(k.name);
    io.string(k.version);
  }
  friend bool operator==(const ModelDefinitionKey&, const ModelDefinitionKey&) = default;
};

// scope "!sq" name "!" letters: the prefix of one sequence's batch keys ("ba") or state keys
// ("st"). The sequence's definition key (scope "!sq" name) is a prefix of both.
struct SequenceKey : KVKey<SequenceKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string name;
  Tag letters;

  SequenceKey() = default;
  SequenceKey(std::uint32_t ns, std::uint32_t db, std::string name, Tag letters)
      : ns(ns), db(db), name(std::move(name)), letters(letters) {}

  // Every batch key ("ba") or state key ("st") of the sequence.
  static KeyRange range(std::uint32_t ns, std::uint32_t db, std::string_view name, Tag letters);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!sq");
    io.string(k.name);
    io.marker("!");
    io.tag(k.letters);
  }
  friend bool operator==(const SequenceKey&, const SequenceKey&) = default;
};

// scope "!sq" name "!ba" start: one reserved batch of a sequence.
struct SequenceBatchKey : KVKey<SequenceBatchKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string name;
  std::int64_t start = 0;

  SequenceBatchKey() = default;
  SequenceBatchKey(std::uint32_t ns, std::uint32_t db, std::string name, std::int64_t start)
      : ns(ns), db(db), name(std::move(name)), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!sq");
    io.string(k.name);
    io.marker("!ba");
    io.i64(k.start);
  }
  friend bool operator==(const SequenceBatchKey&, const SequenceBatchKey&) = default;
};

// scope "!sq" name "!st" node: a sequence's state on one node.
struct SequenceStateKey : KVKey<SequenceStateKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string name;
  val::Uuid node;

  SequenceStateKey() = default;
  SequenceStateKey(std::uint32_t ns, std::uint32_t db, std::string name, val::Uuid node)
      : ns(ns), db(db), name(std::move(name)), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!sq");
    io.string(k.name);
    io.marker("!st");
    io.uuid(k.node);
  }
  friend bool operator==(const SequenceStateKey&, const SequenceStateKey&) = default;
};

// scope "!" tag start: "th" batches of the table-id generator.
struct DatabaseBatchKey : KVKey<DatabaseBatchKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  Tag tag;
  std::int64_t start = 0;

  DatabaseBatchKey() = default;
  DatabaseBatchKey(std::uint32_t ns, std::uint32_t db, Tag tag, std::int64_t start)
      : ns(ns), db(db), tag(tag), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!");
    io.tag(k.tag);
    io.i64(k.start);
  }
  friend bool operator==(const DatabaseBatchKey&, const DatabaseBatchKey&) = default;
};

// scope "!" tag node: "ti" states of the table-id generator.
struct DatabaseNodeKey : KVKey<DatabaseNodeKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  Tag tag;
  val::Uuid node;

  DatabaseNodeKey() = default;
  DatabaseNodeKey(std::uint32_t ns, std::uint32_t db, Tag tag, val::Uuid node)
      : ns(ns), db(db), tag(tag), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("!");
    io.tag(k.tag);
    io.uuid(k.node);
  }
  friend bool operator==(const DatabaseNodeKey&, const DatabaseNodeKey&) = default;
};

}  // namespace mervik::key
