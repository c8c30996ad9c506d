#pragma once
// Ordering: the four-way answer of the value orders. Incomparable arises only where a geometry
// coordinate is NaN; callers decide what it means (operators: false; sorts and sets use the
// strict weak order `Value::total_cmp` instead).

#include <compare>
#include <cstdint>

namespace mervik::val {

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Incomparable = 2 };

constexpr Ordering to_ordering(std::weak_ordering o) noexcept {
  return o < 0 ? Ordering::Less : (o > 0 ? Ordering::Greater : Ordering::Equal);
}
constexpr Ordering to_ordering(std::strong_ordering o) noexcept {
  return o < 0 ? Ordering::Less : (o > 0 ? Ordering::Greater : Ordering::Equal);
}
constexpr Ordering to_ordering(std::partial_ordering o) noexcept {
  if (o == std::partial_ordering::unordered) return Ordering::Incomparable;
  return o < 0 ? Ordering::Less : (o > 0 ? Ordering::Greater : Ordering::Equal);
}
constexpr Ordering reverse(Ordering o) noexcept {
  switch (o) {
    case Ordering::Less:
      return Ordering::Greater;
    case Ordering::Greater:
      return Ordering::Less;
    default:
      return o;
  }
}

}  // namespace mervik::val
