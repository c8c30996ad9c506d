#include "engine/kv-store/internal_key.hpp"

#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

std::uint8_t normalize_kind(std::uint8_t byte) {
  return (byte <= 7 || byte == 24) ? byte : static_cast<std::uint8_t>(InternalKeyKind::Invalid);
}

bool is_tombstone_kind(std::uint8_t kind) { return kind == 0 || kind == 1 || kind == 5; }
bool is_hard_delete_kind(std::uint8_t kind) { return kind == 0 || kind == 5; }
bool is_value_kind(std::uint8_t kind) { return kind >= 2 && kind <= 4; }

void encode_internal_key(Bytes& out, ByteView user_key, std::uint64_t trailer,
                         std::uint64_t timestamp) {
  out.reserve(out.size() + user_key.size() + kInternalKeyTrailerSize);
  append(out, user_key);
  put_u64_be(out, trailer);
  put_u64_be(out, timestamp);
}

void InternalKey::encode_to(Bytes& out) const {
  encode_internal_key(out, user_key, trailer, timestamp);
}

Bytes InternalKey::encode() const {
  Bytes out;
  encode_to(out);
  return out;
}

std::optional<InternalKey> InternalKey::decode(ByteView encoded) {
  if (encoded.size() < kInternalKeyTrailerSize) return std::nullopt;
  InternalKey k;
  const std::size_t n = encoded.size() - kInternalKeyTrailerSize;
  k.user_key.assign(encoded.begin(), encoded.begin() + static_cast<std::ptrdiff_t>(n));
  k.trailer = get_u64_be(encoded.data() + n);
  k.timestamp = get_u64_be(encoded.data() + n + 8);
  return k;
}

InternalKey InternalKey::first_of(ByteView user_key) {
  return InternalKey(Bytes(user_key.begin(), user_key.end()), kMaxSequenceNumber,
                     InternalKeyKind::Max, ~std::uint64_t{0});
}

InternalKey InternalKey::last_of(ByteView user_key) {
  return InternalKey(Bytes(user_key.begin(), user_key.end()), 0, InternalKeyKind::Set, 0);
}

InternalKey InternalKey::lookup(ByteView user_key, SequenceNumber seq) {
  return InternalKey(Bytes(user_key.begin(), user_key.end()), seq, InternalKeyKind::Set, 0);
}

// A key shorter than 16 bytes occurs only in a damaged file; it reads as a user key with
// trailer and timestamp 0 so that damaged input never reads out of bounds.
ByteView extract_user_key(ByteView encoded) {
  if (encoded.size() < kInternalKeyTrailerSize) return encoded;
  return encoded.first(encoded.size() - kInternalKeyTrailerSize);
}

std::uint64_t extract_trailer(ByteView encoded) {
  if (encoded.size() < kInternalKeyTrailerSize) return 0;
  return get_u64_be(encoded.data() + encoded.size() - 16);
}

std::uint64_t extract_timestamp(ByteView encoded) {
  if (encoded.size() < kInternalKeyTrailerSize) return 0;
  return get_u64_be(encoded.data() + encoded.size() - 8);
}

}  // namespace mervik::kvstore
