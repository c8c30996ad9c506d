#pragma once
// The physical format of a log segment: 32768-byte blocks of records, each a 7-byte header
// (CRC-32 of type byte + payload, u32 big-endian, unmasked; payload length u16 big-endian;
// type) and the payload. Fewer than 7 bytes left in a block are zero padding.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/checksum.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t kWalBlockSize = 32768;
inline constexpr std::size_t kWalHeaderSize = 7;
inline constexpr std::size_t kWalMaxPayload = 65535;

enum class WalRecordType : std::uint8_t {
  Zero = 0,
  Full = 1,
  First = 2,
  Middle = 3,
  Last = 4,
  CompressionType = 9,
};

// The header checksum: CRC-32 of the type byte followed by the payload.
inline std::uint32_t wal_record_crc(std::uint8_t type, ByteView payload) {
  return crc32_extend(crc32(ByteView(&type, 1)), payload);
}

enum class WalCompression : std::uint8_t { None = 0, Lz4 = 1 };

struct WalOptions {
  std::optional<std::string> extension = std::string("wal");
  std::optional<std::uint32_t> dir_mode = 0750;
  std::optional<std::uint32_t> file_mode = 0644;
  std::uint64_t max_file_size = 104857600;
  WalCompression compression = WalCompression::None;

  std::string effective_extension() const { return extension ? *extension : "wal"; }
};

}  // namespace mervik::kvstore
