#pragma once
// IdGenerator: the keys of the six id generators. Each generator reserves batches under a batch
// key whose last field is the batch start (so batches list in start order) and keeps one state
// per node under a state key. Every kind stores a `BatchValue` under a batch key and a
// `SequenceState` under a state key.

#include <cstdint>
#include <string>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// In the order of their codes.
enum class IdGeneratorKind : std::uint8_t {
  Sequence = 0,       // a named sequence of a database
  IndexDocument = 1,  // document ids of one index
  Namespace = 2,
  Database = 3,  // database ids of a namespace
  Table = 4,     // table ids of a database
  Index = 5,     // index ids of a table
};

// index prefix "!" tag start: "ib" batches of an index's document-id generator.
struct IndexBatchKey : KVKey<IndexBatchKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  Tag tag;
  std::int64_t start = 0;

  IndexBatchKey() = default;
  IndexBatchKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix, Tag tag,
                std::int64_t start)
      : ns(ns), db(db), table(std::move(table)), ix(ix), tag(tag), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.ns, k.db, k.table, k.ix);
    io.marker("!");
    io.tag(k.tag);
    io.i64(k.start);
  }
  friend bool operator==(const IndexBatchKey&, const IndexBatchKey&) = default;
};

// index prefix "!" tag node: "is" states of an index's document-id generator.
struct IndexNodeKey : KVKey<IndexNodeKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  Tag tag;
  val::Uuid node;

  IndexNodeKey() = default;
  IndexNodeKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix, Tag tag,
               val::Uuid node)
      : ns(ns), db(db), table(std::move(table)), ix(ix), tag(tag), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.ns, k.db, k.table, k.ix);
    io.marker("!");
    io.tag(k.tag);
    io.uuid(k.node);
  }
  friend bool operator==(const IndexNodeKey&, const IndexNodeKey&) = default;
};

struct IdGenerator {
  IdGeneratorKind kind = IdGeneratorKind::Namespace;
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;     // IndexDocument, Index
  std::uint32_t ix = 0;  // IndexDocument
  std::string name;      // Sequence

  static IdGenerator sequence(std::uint32_t ns, std::uint32_t db, std::string name);
  static IdGenerator index_document(std::uint32_t ns, std::uint32_t db, std::string table,
                                    std::uint32_t ix);
  static IdGenerator namespaces();
  static IdGenerator databases(std::uint32_t ns);
  static IdGenerator tables(std::uint32_t ns, std::uint32_t db);
  static IdGenerator indexes(std::uint32_t ns, std::uint32_t db, std::string table);

  Key batch_key(std::int64_t start) const;
  Key state_key(const val::Uuid& node) const;
  // Every batch key of this generator, the batches starting at the 64-bit extremes included.
  KeyRange batch_range() const;
};

}  // namespace mervik::key
