#pragma once
// Index-internal keys: index prefix "!" two tag letters, then a tag-specific suffix. The full-text,
// HNSW, DiskANN and count indexes and the index builder keep their state under these; which tag
// holds what belongs to those indexes. Record ids inside use the index value form.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/record_id_key.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// The fields every index-internal key starts with.
struct IndexScope {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  friend bool operator==(const IndexScope&, const IndexScope&) = default;
};

// index prefix "!" tag, from a key's `scope` and `tag`.
template <class Io, class Self>
void index_internal_prefix(Io& io, Self& k) {
  index_prefix(io, k.scope.ns, k.scope.db, k.scope.table, k.scope.ix);
  io.marker("!");
  io.tag(k.tag);
}

// index prefix "!" tag: a single key of the index, or the prefix of all keys of the tag.
struct IndexStateKey : KVKey<IndexStateKey> {
  IndexScope scope;
  Tag tag;

  IndexStateKey() = default;
  IndexStateKey(IndexScope scope, Tag tag) : scope(std::move(scope)), tag(tag) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
  }
  friend bool operator==(const IndexStateKey&, const IndexStateKey&) = default;
};

// ... "!" tag u64: "dl", "ii", "hd", "he", "dd", "de", "dn".
struct IndexDocKey : KVKey<IndexDocKey> {
  IndexScope scope;
  Tag tag;
  std::uint64_t doc = 0;

  IndexDocKey() = default;
  IndexDocKey(IndexScope scope, Tag tag, std::uint64_t doc)
      : scope(std::move(scope)), tag(tag), doc(doc) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.u64(k.doc);
  }
  friend bool operator==(const IndexDocKey&, const IndexDocKey&) = default;
};

// ... "!" tag id: "id", "hi", "hr", "di", "dr", "ip".
struct IndexRecordKey : KVKey<IndexRecordKey> {
  IndexScope scope;
  Tag tag;
  val::RecordIdKey id;

  IndexRecordKey() = default;
  IndexRecordKey(IndexScope scope, Tag tag, val::RecordIdKey id)
      : scope(std::move(scope)), tag(tag), id(std::move(id)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.id(k.id, KeyValueForm::Index);
  }
  friend bool operator==(const IndexRecordKey&, const IndexRecordKey&) = default;
};

// ... "!" tag vector: "hv", "dq". `vector` holds the vector's serialized form (revision byte,
// element type, count, little-endian elements), written as a terminated byte string.
struct VectorIndexKey : KVKey<VectorIndexKey> {
  IndexScope scope;
  Tag tag;
  std::vector<std::uint8_t> vector;

  VectorIndexKey() = default;
  VectorIndexKey(IndexScope scope, Tag tag, std::vector<std::uint8_t> vector)
      : scope(std::move(scope)), tag(tag), vector(std::move(vector)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.bytes(k.vector);
  }
  friend bool operator==(const VectorIndexKey&, const VectorIndexKey&) = default;
};

using VectorDigest = std::array<std::uint8_t, 32>;

// ... "!" tag digest (32 raw bytes): "hh", "dh".
struct VectorHashKey : KVKey<VectorHashKey> {
  IndexScope scope;
  Tag tag;
  VectorDigest digest{};

  VectorHashKey() = default;
  VectorHashKey(IndexScope scope, Tag tag, const VectorDigest& digest)
      : scope(std::move(scope)), tag(tag), digest(digest) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.raw(k.digest);
  }
  friend bool operator==(const VectorHashKey&, const VectorHashKey&) = default;
};

// ... "!" tag shard: "dy", and the prefix of one shard of "dw".
struct IndexShardKey : KVKey<IndexShardKey> {
  IndexScope scope;
  Tag tag;
  std::uint16_t shard = 0;

  IndexShardKey() = default;
  IndexShardKey(IndexScope scope, Tag tag, std::uint16_t shard)
      : scope(std::move(scope)), tag(tag), shard(shard) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.u16(k.shard);
  }
  friend bool operator==(const IndexShardKey&, const IndexShardKey&) = default;
};

// ... "!" tag shard id: "dw".
struct IndexShardRecordKey : KVKey<IndexShardRecordKey> {
  IndexScope scope;
  Tag tag;
  std::uint16_t shard = 0;
  val::RecordIdKey id;

  IndexShardRecordKey() = default;
  IndexShardRecordKey(IndexScope scope, Tag tag, std::uint16_t shard, val::RecordIdKey id)
      : scope(std::move(scope)), tag(tag), shard(shard), id(std::move(id)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.u16(k.shard);
    io.id(k.id, KeyValueForm::Index);
  }
  friend bool operator==(const IndexShardRecordKey&, const IndexShardRecordKey&) = default;
};

// ... "!hn" layer node.
struct HnswNodeKey : KVKey<HnswNodeKey> {
  IndexScope scope;
  std::uint16_t layer = 0;
  std::uint64_t node = 0;

  HnswNodeKey() = default;
  HnswNodeKey(IndexScope scope, std::uint16_t layer, std::uint64_t node)
      : scope(std::move(scope)), layer(layer), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.scope.ns, k.scope.db, k.scope.table, k.scope.ix);
    io.marker("!hn");
    io.u16(k.layer);
    io.u64(k.node);
  }
  friend bool operator==(const HnswNodeKey&, const HnswNodeKey&) = default;
};

// ... "!hl" layer number.
struct HnswLayerKey : KVKey<HnswLayerKey> {
  IndexScope scope;
  std::uint16_t layer = 0;
  std::uint32_t number = 0;

  HnswLayerKey() = default;
  HnswLayerKey(IndexScope scope, std::uint16_t layer, std::uint32_t number)
      : scope(std::move(scope)), layer(layer), number(number) {}

  // Every key of one layer, the largest number included.
  static KeyRange layer_range(const IndexScope& scope, std::uint16_t layer);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.scope.ns, k.scope.db, k.scope.table, k.scope.ix);
    io.marker("!hl");
    io.u16(k.layer);
    io.u32(k.number);
  }
  friend bool operator==(const HnswLayerKey&, const HnswLayerKey&) = default;
};

// ... "!ig" first second.
struct IndexPairKey : KVKey<IndexPairKey> {
  IndexScope scope;
  std::uint32_t first = 0;
  std::uint32_t second = 0;

  IndexPairKey() = default;
  IndexPairKey(IndexScope scope, std::uint32_t first, std::uint32_t second)
      : scope(std::move(scope)), first(first), second(second) {}

  // Every "ig" key of the index, the largest pair included.
  static KeyRange pair_range(const IndexScope& scope);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.scope.ns, k.scope.db, k.scope.table, k.scope.ix);
    io.marker("!ig");
    io.u32(k.first);
    io.u32(k.second);
  }
  friend bool operator==(const IndexPairKey&, const IndexPairKey&) = default;
};

// ... "!" tag optional-pair bool u64: "iu". The pair (writer's uuid, fresh time-based uuid) is
// absent in entries written by the count compaction.
struct IndexCountLogKey : KVKey<IndexCountLogKey> {
  IndexScope scope;
  Tag tag;
  std::optional<std::pair<val::Uuid, val::Uuid>> pair;
  bool positive = true;
  std::uint64_t count = 0;

  IndexCountLogKey() = default;
  IndexCountLogKey(IndexScope scope, Tag tag, std::optional<std::pair<val::Uuid, val::Uuid>> pair,
                   bool positive, std::uint64_t count)
      : scope(std::move(scope)), tag(tag), pair(pair), positive(positive), count(count) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.option(k.pair, [&](auto& p) {
      io.uuid(p.first);
      io.uuid(p.second);
    });
    io.boolean(k.positive);
    io.u64(k.count);
  }
  friend bool operator==(const IndexCountLogKey&, const IndexCountLogKey&) = default;
};

// ... "!" tag u64 uuid uuid: "dc".
struct FullTextDocLogKey : KVKey<FullTextDocLogKey> {
  IndexScope scope;
  Tag tag;
  std::uint64_t doc = 0;
  val::Uuid writer;
  val::Uuid unique;

  FullTextDocLogKey() = default;
  FullTextDocLogKey(IndexScope scope, Tag tag, std::uint64_t doc, val::Uuid writer,
                    val::Uuid unique)
      : scope(std::move(scope)), tag(tag), doc(doc), writer(writer), unique(unique) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.u64(k.doc);
    io.uuid(k.writer);
    io.uuid(k.unique);
  }
  friend bool operator==(const FullTextDocLogKey&, const FullTextDocLogKey&) = default;
};

// ... "!" tag term u64: "td".
struct FullTextTermDocKey : KVKey<FullTextTermDocKey> {
  IndexScope scope;
  Tag tag;
  std::string term;
  std::uint64_t doc = 0;

  FullTextTermDocKey() = default;
  FullTextTermDocKey(IndexScope scope, Tag tag, std::string term, std::uint64_t doc)
      : scope(std::move(scope)), tag(tag), term(std::move(term)), doc(doc) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.string(k.term);
    io.u64(k.doc);
  }
  friend bool operator==(const FullTextTermDocKey&, const FullTextTermDocKey&) = default;
};

// ... "!" tag term u64 uuid uuid bool: "tt".
struct FullTextTermKey : KVKey<FullTextTermKey> {
  IndexScope scope;
  Tag tag;
  std::string term;
  std::uint64_t doc = 0;
  val::Uuid writer;
  val::Uuid unique;
  bool flag = false;

  FullTextTermKey() = default;
  FullTextTermKey(IndexScope scope, Tag tag, std::string term, std::uint64_t doc, val::Uuid writer,
                  val::Uuid unique, bool flag)
      : scope(std::move(scope)),
        tag(tag),
        term(std::move(term)),
        doc(doc),
        writer(writer),
        unique(unique),
        flag(flag) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_internal_prefix(io, k);
    io.string(k.term);
    io.u64(k.doc);
    io.uuid(k.writer);
    io.uuid(k.unique);
    io.boolean(k.flag);
  }
  friend bool operator==(const FullTextTermKey&, const FullTextTermKey&) = default;
};

// All keys of one tag of an index.
KeyRange index_tag_range(const IndexScope& scope, Tag tag);
// All keys of one term under "tt" or "td": index prefix "!" tag term, as a prefix.
KeyRange index_term_range(const IndexScope& scope, Tag tag, std::string_view term);

}  // namespace mervik::key
