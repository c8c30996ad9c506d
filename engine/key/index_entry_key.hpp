#pragma once
// Index entries: index prefix "*" values optional-id, where the index prefix is table scope "+"
// ix, the values a sequence of values in the index form, and the optional id 0x02 (none) or
// 0x03 and the record id key in the index form.
//
// Unique indexes write no id, so records with equal values meet at one key, except when any
// value is None or Null: then the entry carries the id like a non-unique one. Non-unique indexes
// always carry the id, so equal values sort by record id.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/key/key_bound.hpp"
#include "engine/key/key_bytes.hpp"
#include "engine/key/key_error.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/val/value.hpp"

namespace mervik::key {

struct IndexEntryKey : KVKey<IndexEntryKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  std::vector<val::Value> values;
  std::optional<val::RecordIdKey> id;

  IndexEntryKey() = default;
  IndexEntryKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix,
                std::vector<val::Value> values, std::optional<val::RecordIdKey> id)
      : ns(ns),
        db(db),
        table(std::move(table)),
        ix(ix),
        values(std::move(values)),
        id(std::move(id)) {}

  // The entry a unique index writes: no id unless a value is None or Null.
  static IndexEntryKey unique(std::uint32_t ns, std::uint32_t db, std::string table,
                              std::uint32_t ix, std::vector<val::Value> values,
                              val::RecordIdKey id);

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    index_prefix(io, k.ns, k.db, k.table, k.ix);
    io.marker("*");
    io.values(k.values, KeyValueForm::Index);
    io.option(k.id, [&](auto& id) { io.id(id, KeyValueForm::Index); });
  }
  friend bool operator==(const IndexEntryKey&, const IndexEntryKey&) = default;
};

// Whether a unique entry over these values must carry the record id.
bool unique_entry_needs_id(const std::vector<val::Value>& values) noexcept;

// table scope "+" ix: the first part of every key of the index.
Key index_prefix_key(std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix);
// Every key of the index (entries and internal keys).
KeyRange index_range(std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix);
// Every entry of the index.
KeyRange index_entries_range(std::uint32_t ns, std::uint32_t db, std::string_view table,
                             std::uint32_t ix);
// index prefix "*" values, the sequence's final 0x00 included.
std::expected<Key, KeyError> index_values_prefix(std::uint32_t ns, std::uint32_t db,
                                                 std::string_view table, std::uint32_t ix,
                                                 const std::vector<val::Value>& values);
// The entries whose values equal `values`.
std::expected<KeyRange, KeyError> index_values_range(std::uint32_t ns, std::uint32_t db,
                                                     std::string_view table, std::uint32_t ix,
                                                     const std::vector<val::Value>& values);
// The entries whose value list begins with `leading`, whatever follows.
std::expected<KeyRange, KeyError> index_compound_prefix_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix,
    const std::vector<val::Value>& leading);

// A range on the first indexed value of a non-unique index.
std::expected<KeyRange, KeyError> index_value_range(std::uint32_t ns, std::uint32_t db,
                                                    std::string_view table, std::uint32_t ix,
                                                    const std::optional<KeyBound>& from,
                                                    const std::optional<KeyBound>& to);

// A range on the value of a unique index: keys with the inclusive flag of their bound. An absent
// bound gives the whole-index end with the flag true for the start and false for the end.
struct UniqueIndexRange {
  Key start;
  bool start_inclusive = true;
  Key end;
  bool end_inclusive = false;
  friend bool operator==(const UniqueIndexRange&, const UniqueIndexRange&) = default;
};
std::expected<UniqueIndexRange, KeyError> unique_index_value_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix,
    const std::optional<KeyBound>& from, const std::optional<KeyBound>& to);

}  // namespace mervik::key
