#pragma once
// The value-log file format, all integers big-endian. A 31-byte header: magic "VLOG",
// version u16 (1), file id u32, creation time u64 (ms since 1970), maximum file size u64,
// flag byte (0), reserved u32 (0). Then records back to back: key length u32, value length
// u32, key, value, CRC-32 (unmasked) of key followed by value: k + v + 12 bytes.

#include <cstdint>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t kVlogHeaderSize = 31;
inline constexpr std::size_t kVlogRecordOverhead = 12;
inline constexpr std::uint32_t kVlogMagic = 0x564C4F47;  // "VLOG"

struct VlogHeader {
  std::uint32_t magic = kVlogMagic;
  std::uint16_t version = 1;
  std::uint32_t file_id = 0;
  std::uint64_t created_ms = 0;
  std::uint64_t max_file_size = 0;
  std::uint8_t flags = 0;
  std::uint32_t reserved = 0;

  Bytes encode() const;
  // Corruption "Invalid VLog magic number: expected 0x564C4F47, got 0x…" on a bad magic;
  // the input must hold 31 bytes.
  static Result<VlogHeader> decode(ByteView bytes);
};

// The record bytes of (key, value) and their checksum.
Bytes encode_vlog_record(ByteView key, ByteView value, std::uint32_t* checksum = nullptr);

}  // namespace mervik::kvstore
