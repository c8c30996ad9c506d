#include "engine/types/public_number.hpp"

#include <bit>
#include <cmath>

namespace mervik::types {
namespace {

// Order of a NaN or infinity against any finite number: by its sign.
std::weak_ordering non_finite_vs_finite(double f) {
  return std::signbit(f) ? std::weak_ordering::less : std::weak_ordering::greater;
}

std::weak_ordering cmp_float(double a, double b) {
  const bool na = std::isnan(a);
  const bool nb = std::isnan(b);
  if (!na && !nb) {
    if (a < b) return std::weak_ordering::less;
    if (a > b) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
  }
  // A NaN lies beyond the infinity of its own sign; NaNs of one sign are equivalent.
  const int ka = na ? (std::signbit(a) ? -2 : 2) : 0;
  const int kb = nb ? (std::signbit(b) ? -2 : 2) : 0;
  if (ka == kb) return std::weak_ordering::equivalent;
  if (ka != 0 && kb != 0) return ka < kb ? std::weak_ordering::less : std::weak_ordering::greater;
  return na ? non_finite_vs_finite(a) : 0 <=> non_finite_vs_finite(b);
}

std::weak_ordering cmp_int_float(std::int64_t i, double f) {
  if (!std::isfinite(f)) return 0 <=> non_finite_vs_finite(f);
  // Beyond the 64-bit range the float decides by its sign.
  if (f >= 9223372036854775808.0) return std::weak_ordering::less;
  if (f < -9223372036854775808.0) return std::weak_ordering::greater;
  const double t = std::trunc(f);
  const auto ti = static_cast<std::int64_t>(t);
  if (i < ti) return std::weak_ordering::less;
  if (i > ti) return std::weak_ordering::greater;
  const double frac = f - t;
  if (frac > 0) return std::weak_ordering::less;
  if (frac < 0) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

std::weak_ordering cmp_decimal_float(const Decimal& d, double f) {
  if (std::isnan(f)) return 0 <=> non_finite_vs_finite(f);
  const std::partial_ordering o = d.cmp_f64(f);
  if (o == std::partial_ordering::less) return std::weak_ordering::less;
  if (o == std::partial_ordering::greater) return std::weak_ordering::greater;
  if (o == std::partial_ordering::equivalent) return std::weak_ordering::equivalent;
  // Unordered can only come from a non-finite float.
  return 0 <=> non_finite_vs_finite(f);
}

std::weak_ordering reverse(std::weak_ordering o) {
  return 0 <=> o;
}

}  // namespace

std::weak_ordering cmp(const PublicNumber& a, const PublicNumber& b) {
  return std::visit(
      [](const auto& x, const auto& y) -> std::weak_ordering {
        using X = std::decay_t<decltype(x)>;
        using Y = std::decay_t<decltype(y)>;
        if constexpr (std::is_same_v<X, std::int64_t> && std::is_same_v<Y, std::int64_t>) {
          return x <=> y;
        } else if constexpr (std::is_same_v<X, double> && std::is_same_v<Y, double>) {
          return cmp_float(x, y);
        } else if constexpr (std::is_same_v<X, Decimal> && std::is_same_v<Y, Decimal>) {
          return x.cmp(y);
        } else if constexpr (std::is_same_v<X, std::int64_t> && std::is_same_v<Y, double>) {
          return cmp_int_float(x, y);
        } else if constexpr (std::is_same_v<X, double> && std::is_same_v<Y, std::int64_t>) {
          return reverse(cmp_int_float(y, x));
        } else if constexpr (std::is_same_v<X, Decimal> && std::is_same_v<Y, std::int64_t>) {
          return x.cmp_i64(y);
        } else if constexpr (std::is_same_v<X, std::int64_t> && std::is_same_v<Y, Decimal>) {
          return reverse(y.cmp_i64(x));
        } else if constexpr (std::is_same_v<X, Decimal> && std::is_same_v<Y, double>) {
          return cmp_decimal_float(x, y);
        } else {
          return reverse(cmp_decimal_float(y, x));
        }
      },
      a.inner, b.inner);
}

bool eq(const PublicNumber& a, const PublicNumber& b) {
  if (a.is_float() && b.is_float()) {
    const double x = std::get<double>(a.inner);
    const double y = std::get<double>(b.inner);
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y) ||
           (x == 0.0 && y == 0.0);
  }
  return cmp(a, b) == std::weak_ordering::equivalent;
}

double to_f64(const PublicNumber& n) {
  return std::visit(
      [](const auto& x) -> double {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, Decimal>) {
          return x.to_f64();
        } else {
          return static_cast<double>(x);
        }
      },
      n.inner);
}

}  // namespace mervik::types
