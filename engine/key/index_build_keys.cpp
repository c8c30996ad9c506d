#include "engine/key/index_build_keys.hpp"

#include <limits>

#include "engine/key/prefix_range.hpp"

namespace mervik::key {

Key encode_index_build_key(std::uint32_t ns, std::uint32_t db, std::string_view table, char letter,
                           std::uint32_t ix) {
  LayoutWriter io;
  table_scope(io, ns, db, table);
  io.marker("!b");
  io.u8(static_cast<std::uint8_t>(letter));
  io.u32(ix);
  return std::move(io).take();
}

KeyRange index_build_queue_range(std::uint32_t ns, std::uint32_t db, std::string_view table,
                                 char letter, std::uint32_t ix) {
  return prefix_range(encode_index_build_key(ns, db, table, letter, ix));
}

std::expected<KeyRange, KeyError> IndexBuildPendingKey::range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, std::uint32_t ix,
    std::uint64_t batch, const std::optional<val::RecordIdKey>& after,
    const std::optional<val::RecordIdKey>& until) {
  LayoutWriter io(KeyWriter(encode_index_build_key(ns, db, table, 'p', ix)));
  io.u64(batch);
  Key prefix = std::move(io).take();
  auto full = [&](const val::RecordIdKey& id) -> std::expected<Key, KeyError> {
    LayoutWriter w{KeyWriter(prefix)};
    w.id(id, KeyValueForm::Index);
    if (!w.ok()) return std::unexpected(KeyError::unencodable());
    return std::move(w).take();
  };
  KeyRange out;
  if (after) {
    auto key = full(*after);
    if (!key) return std::unexpected(key.error());
    out.start = increment_key(std::move(*key));
  } else {
    out.start = with_suffix(prefix, 0x00);
  }
  if (until) {
    auto key = full(*until);
    if (!key) return std::unexpected(key.error());
    out.end = increment_key(std::move(*key));
  } else {
    out.end = with_suffix(prefix, 0xFF);
  }
  return out;
}

KeyRange IndexBuildReservationKey::generation_range(std::uint32_t ns, std::uint32_t db,
                                                    std::string_view table, std::uint32_t ix,
                                                    std::uint64_t generation) {
  IndexBuildReservationKey low(ns, db, std::string(table), ix, generation, 0);
  IndexBuildReservationKey high(ns, db, std::string(table), ix, generation,
                                std::numeric_limits<std::uint64_t>::max());
  // Keys of integers and strings only: encoding cannot fail.
  return KeyRange{*low.encode_key(), with_suffix(*high.encode_key(), 0x00)};
}

}  // namespace mervik::key
