#include "engine/key/id_generator.hpp"

#include <limits>

#include "common/bug.hpp"
#include "engine/key/database_keys.hpp"
#include "engine/key/namespace_keys.hpp"
#include "engine/key/prefix_range.hpp"
#include "engine/key/root_keys.hpp"
#include "engine/key/table_keys.hpp"

namespace mervik::key {

IdGenerator IdGenerator::sequence(std::uint32_t ns, std::uint32_t db, std::string name) {
  return IdGenerator{IdGeneratorKind::Sequence, ns, db, {}, 0, std::move(name)};
}

IdGenerator IdGenerator::index_document(std::uint32_t ns, std::uint32_t db, std::string table,
                                        std::uint32_t ix) {
  return IdGenerator{IdGeneratorKind::IndexDocument, ns, db, std::move(table), ix, {}};
}

IdGenerator IdGenerator::namespaces() {
  return IdGenerator{IdGeneratorKind::Namespace, 0, 0, {}, 0, {}};
}

IdGenerator IdGenerator::databases(std::uint32_t ns) {
  return IdGenerator{IdGeneratorKind::Database, ns, 0, {}, 0, {}};
}

IdGenerator IdGenerator::tables(std::uint32_t ns, std::uint32_t db) {
  return IdGenerator{IdGeneratorKind::Table, ns, db, {}, 0, {}};
}

IdGenerator IdGenerator::indexes(std::uint32_t ns, std::uint32_t db, std::string table) {
  return IdGenerator{IdGeneratorKind::Index, ns, db, std::move(table), 0, {}};
}

Key IdGenerator::batch_key(std::int64_t start) const {
  switch (kind) {
    case IdGeneratorKind::Sequence:
      return encode_plain_key(SequenceBatchKey(ns, db, name, start));
    case IdGeneratorKind::IndexDocument:
      return encode_plain_key(IndexBatchKey(ns, db, table, ix, "ib", start));
    case IdGeneratorKind::Namespace:
      return encode_plain_key(RootBatchKey("nh", start));
    case IdGeneratorKind::Database:
      return encode_plain_key(NamespaceBatchKey(ns, "dh", start));
    case IdGeneratorKind::Table:
      return encode_plain_key(DatabaseBatchKey(ns, db, "th", start));
    case IdGeneratorKind::Index:
      return encode_plain_key(TableBatchKey(ns, db, table, "ih", start));
  }
  quoms::common::bug("BUG: unknown id generator kind");
}

Key IdGenerator::state_key(const val::Uuid& node) const {
  switch (kind) {
    case IdGeneratorKind::Sequence:
      return encode_plain_key(SequenceStateKey(ns, db, name, node));
    case IdGeneratorKind::IndexDocument:
      return encode_plain_key(IndexNodeKey(ns, db, table, ix, "is", node));
    case IdGeneratorKind::Namespace:
      return encode_plain_key(NodeKey("ni", node));
    case IdGeneratorKind::Database:
      return encode_plain_key(NamespaceNodeKey(ns, "di", node));
    case IdGeneratorKind::Table:
      return encode_plain_key(DatabaseNodeKey(ns, db, "ti", node));
    case IdGeneratorKind::Index:
      return encode_plain_key(TableNodeKey(ns, db, table, "is", node));
  }
  quoms::common::bug("BUG: unknown id generator kind");
}

KeyRange IdGenerator::batch_range() const {
  if (kind == IdGeneratorKind::Sequence) return SequenceKey::range(ns, db, name, "ba");
  // The end is exclusive: one 0x00 after the largest start keeps that batch inside.
  return KeyRange{batch_key(std::numeric_limits<std::int64_t>::min()),
                  with_suffix(batch_key(std::numeric_limits<std::int64_t>::max()), 0x00)};
}

}  // namespace mervik::key
