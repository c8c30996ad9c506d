#include "engine/kv-store/filter_policy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

std::uint32_t bloom_hash(ByteView key) {
  constexpr std::uint32_t kM = 0xc6a4a793u;
  constexpr std::uint32_t kSeed = 0xbc9f1d34u;
  const auto n = static_cast<std::uint32_t>(key.size());
  std::uint32_t h = kSeed ^ (n * kM);
  std::size_t i = 0;
  for (; i + 4 <= key.size(); i += 4) {
    h += get_u32_be(key.data() + i);
    h *= kM;
    h ^= h >> 16;
  }
  const std::size_t r = key.size() - i;
  if (r == 3) h += std::uint32_t{key[i + 2]} << 16;
  if (r >= 2) h += std::uint32_t{key[i + 1]} << 8;
  if (r >= 1) h += key[i];
  h *= kM;
  h ^= h >> 24;
  return h;
}

BloomFilterPolicy::BloomFilterPolicy(std::uint64_t bits_per_key)
    : bits_per_key_(std::max<std::uint64_t>(bits_per_key, 1)) {}

Bytes BloomFilterPolicy::create_filter(std::span<const Bytes> keys) const {
  if (keys.empty()) return {};
  const std::uint64_t bits = keys.size() * bits_per_key_;
  const std::uint64_t bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
  double kd = std::clamp(double(bits_per_key_) * 0.7, 0.0, 4294967295.0);
  std::uint32_t k = static_cast<std::uint32_t>(kd);
  k = std::clamp<std::uint32_t>(k, 1, 30);
  Bytes out(static_cast<std::size_t>(bytes) + 1, 0);
  const auto m = static_cast<std::uint32_t>(8 * bytes);
  if (m == 0) return {};
  for (const Bytes& key : keys) {
    std::uint32_t h = bloom_hash(key);
    const std::uint32_t delta = (h << 15) | (h >> 17);
    for (std::uint32_t j = 0; j < k; ++j) {
      const std::uint32_t p = h % m;
      out[p / 8] = static_cast<std::uint8_t>(out[p / 8] | (1u << (p % 8)));
      h += delta;
    }
  }
  out[static_cast<std::size_t>(bytes)] = static_cast<std::uint8_t>(k);
  return out;
}

bool BloomFilterPolicy::may_contain(ByteView filter, ByteView key) const {
  if (filter.size() < 2) return false;
  const std::uint8_t k = filter.back();
  if (k > 30 || k == 0) return true;
  const auto m = static_cast<std::uint32_t>((filter.size() - 1) * 8);
  // A filter of 512 MiB or more wraps m to 0; such a filter cannot exclude anything.
  if (m == 0) return true;
  std::uint32_t h = bloom_hash(key);
  const std::uint32_t delta = (h << 15) | (h >> 17);
  for (std::uint32_t j = 0; j < k; ++j) {
    const std::uint32_t p = h % m;
    if ((filter[p / 8] & (1u << (p % 8))) == 0) return false;
    h += delta;
  }
  return true;
}

}  // namespace mervik::kvstore
