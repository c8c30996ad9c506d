#include "engine/kv-store/comparator.hpp"

#include <algorithm>
#include <cstring>

#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore {

int bytewise_compare(ByteView a, ByteView b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int BytewiseComparator::compare(ByteView a, ByteView b) const {
  return bytewise_compare(a, b);
}

Bytes BytewiseComparator::separator(ByteView start, ByteView limit) const {
  const std::size_t n = std::min(start.size(), limit.size());
  std::size_t i = 0;
  while (i < n && start[i] == limit[i]) ++i;
  Bytes out(start.begin(), start.end());
  if (i == n) return out;  // one is a prefix of the other
  if (start[i] > limit[i]) return out;
  if (start[i] + 1 < limit[i] || i < limit.size() - 1) {
    out.resize(i + 1);
    out[i] = static_cast<std::uint8_t>(out[i] + 1);
    return out;
  }
  for (std::size_t j = i + 1; j < start.size(); ++j) {
    if (start[j] != 0xFF) {
      out.resize(j + 1);
      out[j] = static_cast<std::uint8_t>(out[j] + 1);
      return out;
    }
  }
  return out;
}

Bytes BytewiseComparator::successor(ByteView key) const {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] != 0xFF) {
      Bytes out(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      out[i] = static_cast<std::uint8_t>(out[i] + 1);
      return out;
    }
  }
  return Bytes(key.begin(), key.end());
}

namespace {

constexpr std::uint64_t kSeparatorTrailer = make_trailer(kMaxSequenceNumber, 7);

Bytes separator_key(const Bytes& user_key) {
  Bytes out;
  encode_internal_key(out, user_key, kSeparatorTrailer, ~std::uint64_t{0});
  return out;
}

}  // namespace

Bytes InternalOrderingBase::separator(ByteView start, ByteView limit) const {
  if (bytes_equal(start, limit)) return Bytes(start.begin(), start.end());
  const ByteView us = extract_user_key(start);
  const ByteView ul = extract_user_key(limit);
  if (user_->compare(us, ul) == 0) return Bytes(start.begin(), start.end());
  Bytes s = user_->separator(us, ul);
  if (s.size() <= us.size() && user_->compare(us, s) < 0) return separator_key(s);
  return Bytes(start.begin(), start.end());
}

Bytes InternalOrderingBase::successor(ByteView key) const {
  const ByteView u = extract_user_key(key);
  Bytes s = user_->successor(u);
  if (s.size() <= u.size() && user_->compare(u, s) < 0) return separator_key(s);
  return Bytes(key.begin(), key.end());
}

int InternalKeyComparator::compare(ByteView a, ByteView b) const {
  const int c = user_->compare(extract_user_key(a), extract_user_key(b));
  if (c != 0) return c;
  const std::uint64_t sa = extract_seq(a);
  const std::uint64_t sb = extract_seq(b);
  if (sa == sb) return 0;
  return sa > sb ? -1 : 1;
}

int TimestampComparator::compare(ByteView a, ByteView b) const {
  const int c = bytewise_compare(extract_user_key(a), extract_user_key(b));
  if (c != 0) return c;
  const std::uint64_t ta = extract_timestamp(a);
  const std::uint64_t tb = extract_timestamp(b);
  if (ta == tb) return 0;
  return ta > tb ? -1 : 1;
}

std::shared_ptr<const BytewiseComparator> bytewise_comparator() {
  return std::make_shared<const BytewiseComparator>();
}
std::shared_ptr<const InternalKeyComparator> internal_key_comparator() {
  return std::make_shared<const InternalKeyComparator>(bytewise_comparator());
}
std::shared_ptr<const TimestampComparator> timestamp_comparator() {
  return std::make_shared<const TimestampComparator>(bytewise_comparator());
}

}  // namespace mervik::kvstore
