#include "engine/key/index_entry_key.hpp"

#include "engine/key/prefix_range.hpp"

namespace mervik::key {

namespace {

Key entries_prefix(std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix) {
  return with_suffix(index_prefix_key(ns, db, table, ix), '*');
}

std::expected<Key, KeyError> single_value_prefix(std::uint32_t ns, std::uint32_t db,
                                                 std::string_view table, std::uint32_t ix,
                                                 const val::Value& value) {
  return index_values_prefix(ns, db, table, ix, std::vector<val::Value>{value});
}

}  // namespace

bool unique_entry_needs_id(const std::vector<val::Value>& values) noexcept {
  for (const auto& v : values) {
    if (v.is_nullish()) return true;
  }
  return false;
}

IndexEntryKey IndexEntryKey::unique(std::uint32_t ns, std::uint32_t db, std::string table,
                                    std::uint32_t ix, std::vector<val::Value> values,
                                    val::RecordIdKey id) {
  std::optional<val::RecordIdKey> carried;
  if (unique_entry_needs_id(values)) carried = std::move(id);
  return IndexEntryKey(ns, db, std::move(table), ix, std::move(values), std::move(carried));
}

Key index_prefix_key(std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix) {
  LayoutWriter io;
  index_prefix(io, ns, db, table, ix);
  return std::move(io).take();
}

KeyRange index_range(std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix) {
  return prefix_range(index_prefix_key(ns, db, table, ix));
}

KeyRange index_entries_range(std::uint32_t ns, std::uint32_t db, std::string_view table,
                             std::uint32_t ix) {
  return prefix_range(entries_prefix(ns, db, table, ix));
}

std::expected<Key, KeyError> index_values_prefix(std::uint32_t ns, std::uint32_t db,
                                                 std::string_view table, std::uint32_t ix,
                                                 const std::vector<val::Value>& values) {
  LayoutWriter io(KeyWriter(entries_prefix(ns, db, table, ix)));
  io.values(values, KeyValueForm::Index);
  if (!io.ok()) return std::unexpected(KeyError::unencodable());
  return std::move(io).take();
}

std::expected<KeyRange, KeyError> index_values_range(std::uint32_t ns, std::uint32_t db,
                                                     std::string_view table, std::uint32_t ix,
                                                     const std::vector<val::Value>& values) {
  auto prefix = index_values_prefix(ns, db, table, ix, values);
  if (!prefix) return std::unexpected(prefix.error());
  return prefix_range(*prefix);
}

std::expected<KeyRange, KeyError> index_compound_prefix_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix,
    const std::vector<val::Value>& leading) {
  auto prefix = index_values_prefix(ns, db, table, ix, leading);
  if (!prefix) return std::unexpected(prefix.error());
  KeyRange range{*prefix, std::move(*prefix)};
  // The sequence's final 0x00 becomes 0xFF: no element of a longer list starts with 0x00 or 0xFF.
  range.end.back() = 0xFF;
  return range;
}

std::expected<KeyRange, KeyError> index_value_range(std::uint32_t ns, std::uint32_t db,
                                                    std::string_view table, std::uint32_t ix,
                                                    const std::optional<KeyBound>& from,
                                                    const std::optional<KeyBound>& to) {
  KeyRange all = index_entries_range(ns, db, table, ix);
  KeyRange out;
  if (from) {
    auto prefix = single_value_prefix(ns, db, table, ix, *from->value);
    if (!prefix) return std::unexpected(prefix.error());
    out.start = with_suffix(std::move(*prefix), from->inclusive ? 0x00 : 0xFF);
  } else {
    out.start = std::move(all.start);
  }
  if (to) {
    auto prefix = single_value_prefix(ns, db, table, ix, *to->value);
    if (!prefix) return std::unexpected(prefix.error());
    out.end = with_suffix(std::move(*prefix), to->inclusive ? 0xFF : 0x00);
  } else {
    out.end = std::move(all.end);
  }
  return out;
}

std::expected<UniqueIndexRange, KeyError> unique_index_value_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix,
    const std::optional<KeyBound>& from, const std::optional<KeyBound>& to) {
  auto plain = index_value_range(ns, db, table, ix, from, to);
  if (!plain) return std::unexpected(plain.error());
  UniqueIndexRange out{std::move(plain->start), true, std::move(plain->end), false};
  auto entry_key = [&](const val::Value& v) {
    return IndexEntryKey(ns, db, std::string(table), ix, std::vector<val::Value>{v}, std::nullopt)
        .encode_key();
  };
  if (from) {
    out.start_inclusive = from->inclusive;
    if (!from->value->is_nullish()) {
      auto key = entry_key(*from->value);
      if (!key) return std::unexpected(key.error());
      out.start = std::move(*key);
    }
  }
  if (to) {
    out.end_inclusive = to->inclusive;
    if (!to->value->is_nullish()) {
      auto key = entry_key(*to->value);
      if (!key) return std::unexpected(key.error());
      out.end = std::move(*key);
    }
  }
  return out;
}

}  // namespace mervik::key
