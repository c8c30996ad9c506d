#pragma once
// The internal key addressing every entry of the memtable, the log and the sorted tables:
// user key, trailer ((sequence << 8) | kind byte) and timestamp. Encoded form: user key,
// trailer u64 big-endian, timestamp u64 big-endian (user key length + 16 bytes).

#include <cstdint>
#include <optional>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

using SequenceNumber = std::uint64_t;

inline constexpr SequenceNumber kMaxSequenceNumber = 0x00FFFFFFFFFFFFFFull;
inline constexpr std::size_t kInternalKeyTrailerSize = 16;

// The kind byte, the low 8 bits of the trailer. Bytes 3 and 4 carry no name and are kept
// as they come; any byte other than 0..7 and 24 becomes `Invalid` when read into a memtable.
enum class InternalKeyKind : std::uint8_t {
  Delete = 0,
  VersionedDelete = 1,
  Set = 2,
  SoftDelete = 5,
  Replace = 6,
  Separator = 7,
  Max = 24,
  Invalid = 191,
};

// Keeps 0..7 and 24; every other byte becomes 191.
std::uint8_t normalize_kind(std::uint8_t byte);
inline InternalKeyKind kind_from_byte(std::uint8_t byte) {
  return static_cast<InternalKeyKind>(normalize_kind(byte));
}

// Reader classes of the kinds, tested by mask.
bool is_tombstone_kind(std::uint8_t kind);    // 0, 1, 5
bool is_hard_delete_kind(std::uint8_t kind);  // 0, 5
bool is_value_kind(std::uint8_t kind);        // 2, 3, 4
inline bool is_replace_kind(std::uint8_t kind) {
  return kind == 6;
}

inline constexpr std::uint64_t make_trailer(SequenceNumber seq, std::uint8_t kind) {
  return (seq << 8) | kind;
}

struct InternalKey {
  Bytes user_key;
  std::uint64_t trailer = 0;
  std::uint64_t timestamp = 0;

  InternalKey() = default;
  InternalKey(Bytes user_key, SequenceNumber seq, std::uint8_t kind, std::uint64_t timestamp)
      : user_key(std::move(user_key)), trailer(make_trailer(seq, kind)), timestamp(timestamp) {}
  InternalKey(Bytes user_key, SequenceNumber seq, InternalKeyKind kind, std::uint64_t timestamp)
      : InternalKey(std::move(user_key), seq, static_cast<std::uint8_t>(kind), timestamp) {}

  SequenceNumber seq_num() const { return trailer >> 8; }
  std::uint8_t kind_byte() const { return static_cast<std::uint8_t>(trailer & 0xFF); }
  InternalKeyKind kind() const { return static_cast<InternalKeyKind>(kind_byte()); }

  Bytes encode() const;
  void encode_to(Bytes& out) const;
  std::size_t encoded_size() const { return user_key.size() + kInternalKeyTrailerSize; }

  // Splits off the last 16 bytes; nothing when `encoded` is shorter than 16 bytes.
  static std::optional<InternalKey> decode(ByteView encoded);

  // Special keys of a user key (seek targets and range bounds).
  static InternalKey first_of(ByteView user_key);  // (max seq, kind 24, max timestamp)
  static InternalKey last_of(ByteView user_key);   // (seq 0, kind Set, timestamp 0)
  static InternalKey lookup(ByteView user_key, SequenceNumber seq);  // (seq, Set, 0)

  bool operator==(const InternalKey&) const = default;
};

// Encodes (user key, trailer, timestamp) without building an InternalKey.
void encode_internal_key(Bytes& out, ByteView user_key, std::uint64_t trailer,
                         std::uint64_t timestamp);

// Views into an encoded key. A key shorter than 16 bytes (only in a damaged file) reads as
// a user key with trailer and timestamp 0.
ByteView extract_user_key(ByteView encoded);
std::uint64_t extract_trailer(ByteView encoded);
std::uint64_t extract_timestamp(ByteView encoded);
inline SequenceNumber extract_seq(ByteView encoded) {
  return extract_trailer(encoded) >> 8;
}
inline std::uint8_t extract_kind(ByteView encoded) {
  return static_cast<std::uint8_t>(extract_trailer(encoded) & 0xFF);
}

}  // namespace mervik::kvstore
