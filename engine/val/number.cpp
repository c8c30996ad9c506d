#include "engine/val/number.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>

namespace mervik::val {
namespace {

// A non-zero magnitude written as 0.DIGITS x 10^exp: no leading or trailing zero digits.
struct Digits {
  bool negative = false;
  std::string digits;
  int exp = 0;
};

void strip_trailing_zeros(std::string& d) {
  while (!d.empty() && d.back() == '0') d.pop_back();
}

// The shortest round-trip decimal of a finite, non-zero float.
Digits float_digits(double f) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  Digits out;
  if (s.front() == '-') {
    out.negative = true;
    s.remove_prefix(1);
  }
  const std::size_t e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  int exp10 = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
  out.exp = exp10 + 1;
  strip_trailing_zeros(out.digits);
  return out;
}

std::string u128_digits(unsigned __int128 v) {
  std::string s;
  do {
    s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return std::string(s.rbegin(), s.rend());
}

// The digits of a non-zero decimal.
Digits decimal_digits(const Decimal& d) {
  Digits out;
  out.negative = d.is_sign_negative();
  out.digits = u128_digits(d.mantissa());
  out.exp = static_cast<int>(out.digits.size()) - static_cast<int>(d.scale());
  strip_trailing_zeros(out.digits);
  return out;
}

std::weak_ordering cmp_magnitude(const Digits& a, const Digits& b) {
  if (a.exp != b.exp) return a.exp < b.exp ? std::weak_ordering::less : std::weak_ordering::greater;
  const int c = a.digits.compare(b.digits);
  return c < 0 ? std::weak_ordering::less
               : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::weak_ordering from_int_cmp(int c) {
  return c < 0 ? std::weak_ordering::less
               : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::weak_ordering reverse(std::weak_ordering o) {
  return o < 0 ? std::weak_ordering::greater
               : (o > 0 ? std::weak_ordering::less : std::weak_ordering::equivalent);
}

// IEEE 754 total order, with the two zeros equal.
std::weak_ordering float_cmp(double a, double b) {
  if (a == 0.0 && b == 0.0) return std::weak_ordering::equivalent;
  auto key = [](double x) {
    auto bits = std::bit_cast<std::int64_t>(x);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
  };
  const std::int64_t ka = key(a);
  const std::int64_t kb = key(b);
  return from_int_cmp(ka < kb ? -1 : (ka > kb ? 1 : 0));
}

// Truncation toward zero as a 128-bit integer, saturating.
__int128 trunc_i128(double f) {
  constexpr double kLimit = 170141183460469231731687303715884105728.0;  // 2^127
  const double t = std::trunc(f);
  if (t >= kLimit) return static_cast<__int128>((static_cast<unsigned __int128>(1) << 127) - 1);
  if (t < -kLimit)
    return -static_cast<__int128>((static_cast<unsigned __int128>(1) << 127) - 1) - 1;
  return static_cast<__int128>(t);
}

std::weak_ordering int_float_cmp(std::int64_t i, double f) {
  if (!std::isfinite(f))
    return std::signbit(f) ? std::weak_ordering::greater : std::weak_ordering::less;
  const __int128 t = trunc_i128(f);
  if (i != t) return i < t ? std::weak_ordering::less : std::weak_ordering::greater;
  const double frac = f - std::trunc(f);
  if (frac > 0) return std::weak_ordering::less;
  if (frac < 0) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

// A float with a fraction meets a decimal as its shortest round-trip decimal; a whole float by
// its exact value. Both keep the order consistent with the integer comparisons.
std::weak_ordering float_decimal_cmp(double f, const Decimal& d) {
  if (!std::isfinite(f))
    return std::signbit(f) ? std::weak_ordering::less : std::weak_ordering::greater;
  if (std::trunc(f) == f) {
    const std::partial_ordering o = d.cmp_f64(f);
    return o < 0 ? std::weak_ordering::greater
                 : (o > 0 ? std::weak_ordering::less : std::weak_ordering::equivalent);
  }
  const Digits fd = float_digits(f);
  if (d.is_zero()) return fd.negative ? std::weak_ordering::less : std::weak_ordering::greater;
  const Digits dd = decimal_digits(d);
  if (fd.negative != dd.negative)
    return fd.negative ? std::weak_ordering::less : std::weak_ordering::greater;
  const std::weak_ordering m = cmp_magnitude(fd, dd);
  return fd.negative ? reverse(m) : m;
}

std::size_t hash_digits(const Digits& d) {
  std::size_t h = std::hash<std::string>{}(d.digits);
  h ^= std::hash<int>{}(d.exp) + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
  return d.negative ? ~h : h;
}

}  // namespace

std::string_view Number::kind_of() const noexcept {
  switch (v_.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "decimal";
  }
}

std::weak_ordering Number::cmp(const Number& a, const Number& b) noexcept {
  switch (a.v_.index() * 3 + b.v_.index()) {
    case 0: {  // int, int
      const auto x = *a.as_int();
      const auto y = *b.as_int();
      return x <=> y;
    }
    case 1:
      return int_float_cmp(*a.as_int(), *b.as_float());
    case 2:
      return reverse(b.as_decimal()->cmp_i64(*a.as_int()));
    case 3:
      return reverse(int_float_cmp(*b.as_int(), *a.as_float()));
    case 4:
      return float_cmp(*a.as_float(), *b.as_float());
    case 5:
      return float_decimal_cmp(*a.as_float(), *b.as_decimal());
    case 6:
      return a.as_decimal()->cmp_i64(*b.as_int());
    case 7:
      return reverse(float_decimal_cmp(*b.as_float(), *a.as_decimal()));
    default:
      return a.as_decimal()->cmp(*b.as_decimal());
  }
}

bool Number::eq(const Number& a, const Number& b) noexcept {
  return cmp(a, b) == 0;
}

std::size_t Number::hash() const noexcept {
  // Whole values within the 64-bit range hash as that integer; other values by their digits
  // (a fractional float by its shortest decimal, as it compares); NaN and infinities by bits.
  if (const auto* i = as_int()) return std::hash<std::int64_t>{}(*i);
  if (const auto* f = as_float()) {
    const double x = *f;
    if (!std::isfinite(x)) return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x));
    if (std::trunc(x) == x) {
      if (x >= -9223372036854775808.0 && x < 9223372036854775808.0) {
        return std::hash<std::int64_t>{}(static_cast<std::int64_t>(x));
      }
      if (std::fabs(x) >= 1e30) return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x));
      Digits d;
      d.negative = x < 0;
      d.digits = u128_digits(static_cast<unsigned __int128>(std::fabs(x)));
      d.exp = static_cast<int>(d.digits.size());
      strip_trailing_zeros(d.digits);
      return hash_digits(d);
    }
    return hash_digits(float_digits(x));
  }
  const Decimal& d = *as_decimal();
  if (d.is_zero()) return std::hash<std::int64_t>{}(0);
  if (auto i = d.to_i64()) return std::hash<std::int64_t>{}(*i);
  return hash_digits(decimal_digits(d));
}

std::optional<std::uint64_t> Number::to_index() const noexcept {
  if (const auto* i = as_int()) {
    if (*i < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*i);
  }
  if (const auto* f = as_float()) {
    const double x = *f;
    if (!std::isfinite(x) || std::trunc(x) != x) return std::nullopt;
    if (x == 0.0) return 0;
    if (x < 0 || x >= 18446744073709551616.0) return std::nullopt;
    return static_cast<std::uint64_t>(x);
  }
  return as_decimal()->to_u64();
}

double Number::to_f64() const noexcept {
  if (const auto* i = as_int()) return static_cast<double>(*i);
  if (const auto* f = as_float()) return *f;
  return as_decimal()->to_f64();
}

bool Number::is_nan() const noexcept {
  const auto* f = as_float();
  return f != nullptr && std::isnan(*f);
}

bool Number::is_zero() const noexcept {
  if (const auto* i = as_int()) return *i == 0;
  if (const auto* f = as_float()) return *f == 0.0;
  return as_decimal()->is_zero();
}

}  // namespace mervik::val
