#pragma once
// The writer side: a growable byte buffer owned by the caller. Appending never fails for want of
// room; the only write errors are those a type's own writer raises.

#include <cstdint>
#include <span>
#include <vector>

namespace mervik::revision {

using Buffer = std::vector<std::uint8_t>;

inline void put_u8(Buffer& out, std::uint8_t v) {
  out.push_back(v);
}
inline void put_u16_le(Buffer& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32_le(Buffer& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put_u64_le(Buffer& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put_bytes(Buffer& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace mervik::revision
