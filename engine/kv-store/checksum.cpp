#include "engine/kv-store/checksum.hpp"

#include <zlib.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <limits>

namespace mervik::kvstore {

std::uint32_t crc32_extend(std::uint32_t crc, ByteView data) {
  uLong c = crc;
  const std::uint8_t* p = data.data();
  std::size_t left = data.size();
  // zlib takes a uInt length; feed large inputs in chunks.
  while (left > 0) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
    c = ::crc32(c, p, n);
    p += n;
    left -= n;
  }
  return static_cast<std::uint32_t>(c);
}

std::uint32_t crc32(ByteView data) { return crc32_extend(0, data); }

std::uint64_t xxh3_64(ByteView data) { return XXH3_64bits(data.data(), data.size()); }

}  // namespace mervik::kvstore
