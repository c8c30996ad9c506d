#pragma once
// QueryTextFormat: the layout of query-language text: Compact, or Pretty with a tab level from
// 0 to 255.

#include <cstdint>

namespace mervik::val {

struct QueryTextFormat {
  bool pretty = false;
  std::uint8_t level = 0;

  static constexpr QueryTextFormat compact() noexcept { return {}; }
  static constexpr QueryTextFormat pretty_at(std::uint8_t level) noexcept { return {true, level}; }
  // One level deeper (staying at 255); Compact stays Compact.
  constexpr QueryTextFormat inner() const noexcept {
    return pretty ? QueryTextFormat{true, static_cast<std::uint8_t>(level == 255 ? 255 : level + 1)}
                  : *this;
  }
  friend constexpr bool operator==(const QueryTextFormat&, const QueryTextFormat&) = default;
};

}  // namespace mervik::val
