#include "engine/kv-store/varint.hpp"

#include "common/bug.hpp"

namespace mervik::kvstore {

void put_varint64(Bytes& out, std::uint64_t v) {
  while (v >= 128) {
    out.push_back(static_cast<std::uint8_t>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_varint32(Bytes& out, std::uint32_t v) { put_varint64(out, v); }

std::size_t encode_varint64(std::span<std::uint8_t> out, std::uint64_t v) {
  if (out.size() < varint_length(v)) quoms::common::bug("BUG: varint buffer too small");
  std::size_t i = 0;
  while (v >= 128) {
    out[i++] = static_cast<std::uint8_t>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out[i++] = static_cast<std::uint8_t>(v);
  return i;
}

std::optional<std::pair<std::uint64_t, std::size_t>> decode_varint64(ByteView in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < in.size() && i < kMaxVarint64Length; ++i) {
    const std::uint8_t b = in[i];
    if (i == 9 && b > 1) return std::nullopt;
    value |= std::uint64_t{b & 0x7Fu} << (7 * i);
    if ((b & 0x80) == 0) return std::pair{value, i + 1};
  }
  return std::nullopt;
}

std::optional<std::pair<std::uint32_t, std::size_t>> decode_varint32(ByteView in) {
  auto r = decode_varint64(in.first(std::min<std::size_t>(in.size(), 5)));
  if (!r || r->first > 0xFFFFFFFFull) return std::nullopt;
  return std::pair{static_cast<std::uint32_t>(r->first), r->second};
}

std::size_t varint_length(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 128) {
    v >>= 7;
    ++n;
  }
  return n;
}

}  // namespace mervik::kvstore
