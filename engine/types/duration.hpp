#pragma once
// A public length of time: whole seconds and nanoseconds below one second.

#include <compare>
#include <cstdint>

namespace mervik::types {

struct Duration {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;  // below 1,000,000,000 when built through the parsers

  friend bool operator==(const Duration&, const Duration&) = default;
  friend auto operator<=>(const Duration&, const Duration&) = default;
};

}  // namespace mervik::types
