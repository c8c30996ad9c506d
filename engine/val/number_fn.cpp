#include "engine/val/number_fn.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/val/generation_limit.hpp"

namespace mervik::val {
namespace {

std::optional<Decimal> as_decimal(const Number& n) {
  if (const auto* i = n.as_int()) return Decimal::from_i64(*i);
  if (const auto* d = n.as_decimal()) return *d;
  auto d = Decimal::from_f64(*n.as_float());
  if (!d) return std::nullopt;
  return *d;
}

}  // namespace

std::expected<Number, Error> fixed(const Number& n, std::int64_t precision) {
  if (precision < 1) {
    return std::unexpected(Error::invalid_function_arguments(
        "math::fixed", "The second argument must be an integer greater than 0."));
  }
  const std::uint64_t limit = generation_allocation_limit();
  if (static_cast<std::uint64_t>(precision) > limit) {
    return std::unexpected(Error::invalid_function_arguments(
        "math::fixed", fmt::format("The second argument must not exceed {}.", limit)));
  }
  if (n.is_int()) return n;
  if (const double* f = n.as_float()) {
    // The exact binary value of a double ends within 1074 fraction digits: beyond that the
    // rounding changes nothing.
    if (!std::isfinite(*f) || precision > 1100) return n;
    const std::string text = fmt::format("{:.{}f}", *f, precision);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return Number::from_float(back);
  }
  const Decimal& d = *n.as_decimal();
  if (static_cast<std::uint64_t>(precision) >= d.scale()) return n;
  return Number::from_decimal(d.round_dp(static_cast<std::uint32_t>(precision)));
}

std::expected<Number, Error> clamp(const Number& n, const Number& min, const Number& max) {
  if (Number::cmp(min, max) > 0) {
    return std::unexpected(Error::invalid_function_arguments(
        "math::clamp", "Lowerbound for clamp must be smaller than the upperbound"));
  }
  if (n.is_int() && min.is_int() && max.is_int()) {
    const std::int64_t x = *n.as_int();
    return Number::from_int(x < *min.as_int() ? *min.as_int()
                                              : (x > *max.as_int() ? *max.as_int() : x));
  }
  if (const Decimal* d = n.as_decimal()) {
    // A bound without a decimal form (NaN, an infinity, beyond the decimal range) is not taken
    // as 0: the clamp is then done in floats.
    const auto lo = as_decimal(min);
    const auto hi = as_decimal(max);
    if (lo && hi) return Number::from_decimal(*d < *lo ? *lo : (*d > *hi ? *hi : *d));
  }
  const double x = n.to_f64();
  if (std::isnan(x)) return Number::from_float(x);
  double r = x < min.to_f64() ? min.to_f64() : x;
  r = r > max.to_f64() ? max.to_f64() : r;
  return Number::from_float(r);
}

}  // namespace mervik::val
