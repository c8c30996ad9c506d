#include "bench/kv/key_space.hpp"

#include <algorithm>
#include <numeric>

namespace quoms::bench {
namespace {

constexpr std::size_t kPoolSize = std::size_t{1} << 20;

}  // namespace

KeyText key_text(std::uint64_t index) {
  KeyText k;
  for (std::size_t i = kKeySize; i-- > 0; index /= 10)
    k.bytes[i] = static_cast<char>('0' + index % 10);
  return k;
}

KeySpace::KeySpace(std::uint64_t count, std::size_t value_size, std::uint64_t seed)
    : count_(count), value_size_(value_size), pool_(kPoolSize + value_size, '\0') {
  std::mt19937_64 rng(seed);
  for (char& c : pool_) c = static_cast<char>(rng() & 0xFF);
}

std::string_view KeySpace::value(std::uint64_t index) const {
  const std::size_t offset = static_cast<std::size_t>((index * 2654435761ull) % kPoolSize);
  return std::string_view(pool_).substr(offset, value_size_);
}

std::vector<std::uint64_t> KeySpace::shuffled(std::uint64_t seed) const {
  std::vector<std::uint64_t> order(count_);
  std::iota(order.begin(), order.end(), std::uint64_t{0});
  std::mt19937_64 rng(seed);
  std::shuffle(order.begin(), order.end(), rng);
  return order;
}

std::vector<std::uint64_t> KeySpace::draws(std::uint64_t n, std::uint64_t seed) const {
  std::vector<std::uint64_t> out(n);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::uint64_t> pick(0, count_ - 1);
  for (auto& i : out) i = pick(rng);
  return out;
}

}  // namespace quoms::bench
