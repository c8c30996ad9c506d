#pragma once
// Checksums of the stored formats: CRC-32 of the IEEE 802.3 polynomial (zlib's), continued
// over several runs of bytes, its masked form for sorted-table blocks, and the 64-bit XXH3 hash
// (seed 0) that the commit path keys written keys by.

#include <cstdint>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

std::uint32_t crc32(ByteView data);
// Continues `crc` (a finished CRC-32 of the earlier bytes) over `data`.
std::uint32_t crc32_extend(std::uint32_t crc, ByteView data);

inline constexpr std::uint32_t kCrcMaskDelta = 0xA282EAD8u;
inline std::uint32_t mask_crc(std::uint32_t c) { return ((c >> 15) | (c << 17)) + kCrcMaskDelta; }
inline std::uint32_t unmask_crc(std::uint32_t m) {
  const std::uint32_t r = m - kCrcMaskDelta;
  return (r >> 17) | (r << 15);
}

std::uint64_t xxh3_64(ByteView data);

}  // namespace mervik::kvstore
