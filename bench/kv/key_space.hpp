#pragma once
// KeySpace: the keys and values of a workload. Key i is i in 16 decimal digits, so the
// bytewise order of keys is their numeric order; value i is a fixed-size slice of one
// random buffer chosen by i, so any read can be checked without keeping what was written.
//
// Immutable after construction; views into it live as long as it does. Thread-safe.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quoms::bench {

inline constexpr std::size_t kKeySize = 16;

struct KeyText {
  std::array<char, kKeySize> bytes;
  std::string_view view() const { return {bytes.data(), bytes.size()}; }
};

KeyText key_text(std::uint64_t index);

class KeySpace {
 public:
  KeySpace(std::uint64_t count, std::size_t value_size, std::uint64_t seed);

  std::uint64_t count() const { return count_; }
  std::size_t value_size() const { return value_size_; }
  std::string_view value(std::uint64_t index) const;
  // 0 .. count-1 in an order fixed by the seed.
  std::vector<std::uint64_t> shuffled(std::uint64_t seed) const;
  // `n` indices drawn uniformly from 0 .. count-1.
  std::vector<std::uint64_t> draws(std::uint64_t n, std::uint64_t seed) const;

 private:
  std::uint64_t count_;
  std::size_t value_size_;
  std::string pool_;
};

}  // namespace quoms::bench
