#pragma once
// Change-feed keys under a database scope: "/*" ns "*" db marker versionstamp ["*" table], the
// marker "#" for table changes and "%" for the live-query feed. The versionstamp (a 64-bit
// timestamp, 8 bytes big-endian) is written as a terminated byte string, and comes first, so one
// database's entries sort by versionstamp across its tables.

#include <cstdint>
#include <string>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"

namespace mervik::key {

inline constexpr char kTableFeedMarker = '#';
inline constexpr char kLiveQueryFeedMarker = '%';

template <class Io, class Marker>
void feed_marker(Io& io, Marker& marker) {
  if constexpr (Io::kReading) {
    std::uint8_t byte = 0;
    io.u8(byte);
    if (!io.ok()) return;
    if (byte != kTableFeedMarker && byte != kLiveQueryFeedMarker) {
      io.invalid();
      return;
    }
    marker = static_cast<char>(byte);
  } else {
    io.u8(static_cast<std::uint8_t>(marker));
  }
}

template <class Io, class Stamp>
void versionstamp(Io& io, Stamp& stamp) {
  if constexpr (Io::kReading) {
    std::vector<std::uint8_t> bytes;
    io.bytes(bytes);
    if (!io.ok()) return;
    if (bytes.size() != 8) {
      io.invalid();
      return;
    }
    stamp = 0;
    for (std::uint8_t b : bytes) stamp = (stamp << 8) | b;
  } else {
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i)
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(stamp >> (56 - 8 * i));
    io.bytes(bytes);
  }
}

// ... marker versionstamp "*" table: one change of one table.
struct ChangefeedKey : KVKey<ChangefeedKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  char marker = kTableFeedMarker;
  std::uint64_t versionstamp = 0;
  std::string table;

  ChangefeedKey() = default;
  ChangefeedKey(std::uint32_t ns, std::uint32_t db, char marker, std::uint64_t versionstamp,
                std::string table)
      : ns(ns), db(db), marker(marker), versionstamp(versionstamp), table(std::move(table)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    feed_marker(io, k.marker);
    mervik::key::versionstamp(io, k.versionstamp);
    io.marker("*");
    io.string(k.table);
  }
  friend bool operator==(const ChangefeedKey&, const ChangefeedKey&) = default;
};

// ... marker versionstamp: where a read of the feed since a versionstamp starts.
struct ChangefeedFromKey : KVKey<ChangefeedFromKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  char marker = kTableFeedMarker;
  std::uint64_t versionstamp = 0;

  ChangefeedFromKey() = default;
  ChangefeedFromKey(std::uint32_t ns, std::uint32_t db, char marker, std::uint64_t versionstamp)
      : ns(ns), db(db), marker(marker), versionstamp(versionstamp) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    feed_marker(io, k.marker);
    mervik::key::versionstamp(io, k.versionstamp);
  }
  friend bool operator==(const ChangefeedFromKey&, const ChangefeedFromKey&) = default;
};

// ... marker 0xFF (13 bytes): after every entry of the feed.
struct ChangefeedEndKey : KVKey<ChangefeedEndKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  char marker = kTableFeedMarker;

  ChangefeedEndKey() = default;
  ChangefeedEndKey(std::uint32_t ns, std::uint32_t db, char marker)
      : ns(ns), db(db), marker(marker) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    feed_marker(io, k.marker);
    io.marker("\xFF");
  }
  friend bool operator==(const ChangefeedEndKey&, const ChangefeedEndKey&) = default;
};

// Reading a feed since `since`: [from(since), end).
KeyRange changefeed_read_range(std::uint32_t ns, std::uint32_t db, char marker,
                               std::uint64_t since);
// Garbage collection up to `cutoff`: [from(0), from(cutoff)).
KeyRange changefeed_cleanup_range(std::uint32_t ns, std::uint32_t db, char marker,
                                  std::uint64_t cutoff);

}  // namespace mervik::key
