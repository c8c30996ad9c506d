#pragma once
// Unsigned LEB128 of the table formats and the write batch: seven bits per byte, lowest
// group first, the high bit set on every byte but the last. A u64 takes 1 to 10 bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

inline constexpr std::size_t kMaxVarint64Length = 10;

void put_varint64(Bytes& out, std::uint64_t v);
void put_varint32(Bytes& out, std::uint32_t v);

// Writes into `out`, which must have room for varint_length(v) bytes; returns that count.
std::size_t encode_varint64(std::span<std::uint8_t> out, std::uint64_t v);

// (value, bytes consumed), or nothing when the input ends inside the varint or the tenth
// byte is above 1 (the value would not fit in 64 bits).
std::optional<std::pair<std::uint64_t, std::size_t>> decode_varint64(ByteView in);

// Like decode_varint64 but also refuses values above u32 (and more than 5 bytes).
std::optional<std::pair<std::uint32_t, std::size_t>> decode_varint32(ByteView in);

std::size_t varint_length(std::uint64_t v);

}  // namespace mervik::kvstore
