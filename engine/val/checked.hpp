#pragma once
// Overflow-checked integer arithmetic: nothing on overflow instead of undefined behaviour.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace mervik::val {

template <std::integral T>
constexpr std::optional<T> checked_add(T a, T b) noexcept {
  T r;
  if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
  return r;
}
template <std::integral T>
constexpr std::optional<T> checked_sub(T a, T b) noexcept {
  T r;
  if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
  return r;
}
template <std::integral T>
constexpr std::optional<T> checked_mul(T a, T b) noexcept {
  T r;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}
// Truncating division; nothing for a zero divisor or MIN / -1.
template <std::integral T>
constexpr std::optional<T> checked_div(T a, T b) noexcept {
  if (b == 0) return std::nullopt;
  if constexpr (std::is_signed_v<T>) {
    if (a == std::numeric_limits<T>::min() && b == -1) return std::nullopt;
  }
  return static_cast<T>(a / b);
}
// Remainder with the dividend's sign; nothing for a zero divisor or MIN % -1.
template <std::integral T>
constexpr std::optional<T> checked_rem(T a, T b) noexcept {
  if (b == 0) return std::nullopt;
  if constexpr (std::is_signed_v<T>) {
    if (a == std::numeric_limits<T>::min() && b == -1) return std::nullopt;
  }
  return static_cast<T>(a % b);
}
template <std::signed_integral T>
constexpr std::optional<T> checked_neg(T a) noexcept {
  if (a == std::numeric_limits<T>::min()) return std::nullopt;
  return static_cast<T>(-a);
}
// a^exp by squaring; nothing on overflow.
template <std::integral T>
constexpr std::optional<T> checked_pow(T base, std::uint32_t exp) noexcept {
  T result = 1;
  while (true) {
    if (exp & 1U) {
      if (__builtin_mul_overflow(result, base, &result)) return std::nullopt;
    }
    exp >>= 1U;
    if (exp == 0) return result;
    if (__builtin_mul_overflow(base, base, &base)) return std::nullopt;
  }
}
// Wrapping (two's complement) arithmetic without undefined behaviour.
constexpr std::int64_t wrapping_add(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
constexpr std::int64_t wrapping_sub(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
constexpr std::int64_t wrapping_mul(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

}  // namespace mervik::val
