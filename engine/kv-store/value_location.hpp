#pragma once
// The stored form of a value: meta byte (bit 0: the rest is a value pointer), version byte,
// then the inline value or the 25-byte pointer into the value log (all big-endian).

#include <cstdint>
#include <string>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

struct ValuePointer {
  static constexpr std::size_t kEncodedSize = 25;

  std::uint8_t version = 1;
  std::uint32_t file_id = 0;
  std::uint64_t offset = 0;
  std::uint32_t key_size = 0;
  std::uint32_t value_size = 0;
  std::uint32_t checksum = 0;

  Bytes encode() const;
  void encode_to(Bytes& out) const;
  // Exactly 25 bytes, else Corruption "Invalid ValuePointer size: expected 25 bytes, got n bytes".
  static Result<ValuePointer> decode(ByteView bytes);
  // "ValuePointer { version: 1, file_id: …, offset: …, key_size: …, value_size: …, checksum: … }"
  std::string debug() const;

  bool operator==(const ValuePointer&) const = default;
};

struct ValueLocation {
  static constexpr std::uint8_t kMetaPointer = 1;

  std::uint8_t meta = 0;
  std::uint8_t version = 1;
  Bytes value;  // inline value or the encoded pointer

  bool is_pointer() const { return (meta & kMetaPointer) != 0; }

  static ValueLocation inline_value(ByteView value) {
    return ValueLocation{0, 1, Bytes(value.begin(), value.end())};
  }
  static ValueLocation pointer(const ValuePointer& p) {
    return ValueLocation{kMetaPointer, 1, p.encode()};
  }

  Bytes encode() const;
  // At least 2 bytes, else Io (unexpected end of file) "failed to fill whole buffer". The
  // version byte is not checked.
  static Result<ValueLocation> decode(ByteView bytes);
  // The pointer of a pointer-form location (its payload must be 25 bytes).
  Result<ValuePointer> value_pointer() const { return ValuePointer::decode(value); }

  bool operator==(const ValueLocation&) const = default;
};

// The inline stored form of `value` without building a ValueLocation: 00 01 value.
Bytes encode_inline_value(ByteView value);

}  // namespace mervik::kvstore
