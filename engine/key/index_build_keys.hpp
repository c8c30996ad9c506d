#pragma once
// Index-build keys, under the table scope (not the index prefix): table scope "!b" letter ix ...
//   "s" build state, "g" changes appended during the build, "p" pending records, "r" reservations.
// The meaning of the numbers belongs to the index builder; only widths and order are fixed.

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

// table scope "!b" letter ix: with 's' the build state key, with 'g', 'p' or 'r' the prefix of
// that queue of the index.
Key encode_index_build_key(std::uint32_t ns, std::uint32_t db, std::string_view table, char letter,
                           std::uint32_t ix);
// Every entry of one build queue ('g', 'p' or 'r') of an index.
KeyRange index_build_queue_range(std::uint32_t ns, std::uint32_t db, std::string_view table,
                                 char letter, std::uint32_t ix);

struct IndexBuildStateKey : KVKey<IndexBuildStateKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;

  IndexBuildStateKey() = default;
  IndexBuildStateKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix)
      : ns(ns), db(db), table(std::move(table)), ix(ix) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!bs");
    io.u32(k.ix);
  }
  friend bool operator==(const IndexBuildStateKey&, const IndexBuildStateKey&) = default;
};

struct IndexBuildAppendKey : KVKey<IndexBuildAppendKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::uint32_t third = 0;

  IndexBuildAppendKey() = default;
  IndexBuildAppendKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix,
                      std::uint64_t first, std::uint64_t second, std::uint32_t third)
      : ns(ns),
        db(db),
        table(std::move(table)),
        ix(ix),
        first(first),
        second(second),
        third(third) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!bg");
    io.u32(k.ix);
    io.u64(k.first);
    io.u64(k.second);
    io.u32(k.third);
  }
  friend bool operator==(const IndexBuildAppendKey&, const IndexBuildAppendKey&) = default;
};

struct IndexBuildPendingKey : KVKey<IndexBuildPendingKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  std::uint64_t batch = 0;
  val::RecordIdKey id;

  IndexBuildPendingKey() = default;
  IndexBuildPendingKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix,
                       std::uint64_t batch, val::RecordIdKey id)
      : ns(ns), db(db), table(std::move(table)), ix(ix), batch(batch), id(std::move(id)) {}

  // The pending records of one batch value after `after` (exclusive, with every key extending
  // it) up to `until` (inclusive); absent ends give the whole batch.
  static std::expected<KeyRange, KeyError> range(std::uint32_t ns, std::uint32_t db,
                                                 std::string_view table, std::uint32_t ix,
                                                 std::uint64_t batch,
                                                 const std::optional<val::RecordIdKey>& after,
                                                 const std::optional<val::RecordIdKey>& until);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!bp");
    io.u32(k.ix);
    io.u64(k.batch);
    io.id(k.id, KeyValueForm::Index);
  }
  friend bool operator==(const IndexBuildPendingKey&, const IndexBuildPendingKey&) = default;
};

struct IndexBuildReservationKey : KVKey<IndexBuildReservationKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  std::uint64_t generation = 0;
  std::uint64_t number = 0;

  IndexBuildReservationKey() = default;
  IndexBuildReservationKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix,
                           std::uint64_t generation, std::uint64_t number)
      : ns(ns), db(db), table(std::move(table)), ix(ix), generation(generation), number(number) {}

  // Every reservation of one generation, the largest number included.
  static KeyRange generation_range(std::uint32_t ns, std::uint32_t db, std::string_view table,
                                   std::uint32_t ix, std::uint64_t generation);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("!br");
    io.u32(k.ix);
    io.u64(k.generation);
    io.u64(k.number);
  }
  friend bool operator==(const IndexBuildReservationKey&,
                         const IndexBuildReservationKey&) = default;
};

}  // namespace mervik::key
