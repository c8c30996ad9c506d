#include "engine/val/number_arith.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/val/checked.hpp"
#include "engine/val/number_display.hpp"

namespace mervik::val {
namespace {

using mervik::Error;
using ErrorMaker = Error (*)(std::string, std::string);

// A Number as a decimal, or nothing for a Float without a decimal form.
std::optional<Decimal> as_decimal(const Number& n) {
  if (const auto* i = n.as_int()) return Decimal::from_i64(*i);
  if (const auto* d = n.as_decimal()) return *d;
  auto d = Decimal::from_f64(*n.as_float());
  if (!d) return std::nullopt;
  return *d;
}

// The texts of an overflow error: integers as digits, two decimals as their plain texts, a
// mixed pair as query texts.
Error overflow_error(ErrorMaker make, const Number& a, const Number& b) {
  if (a.is_decimal() && b.is_decimal()) {
    return make(a.as_decimal()->to_string(), b.as_decimal()->to_string());
  }
  if (a.is_int() && b.is_int()) return make(display(a), display(b));
  return make(a.to_sql(), b.to_sql());
}

enum class Op { Add, Sub, Mul, Div };

double float_op(Op op, double x, double y) {
  switch (op) {
    case Op::Add:
      return x + y;
    case Op::Sub:
      return x - y;
    case Op::Mul:
      return x * y;
    case Op::Div:
      return x / y;
  }
  return 0.0;
}

std::expected<Decimal, DecimalError> decimal_op(Op op, const Decimal& x, const Decimal& y) {
  switch (op) {
    case Op::Add:
      return x.add(y);
    case Op::Sub:
      return x.sub(y);
    case Op::Mul:
      return x.mul(y);
    case Op::Div:
      return x.div(y);
  }
  return std::unexpected(DecimalError::Overflow);
}

std::optional<std::int64_t> int_op(Op op, std::int64_t x, std::int64_t y) {
  switch (op) {
    case Op::Add:
      return checked_add(x, y);
    case Op::Sub:
      return checked_sub(x, y);
    case Op::Mul:
      return checked_mul(x, y);
    case Op::Div:
      return checked_div(x, y);
  }
  return std::nullopt;
}

// One checked binary operation under the promotion rule.
std::expected<Number, Error> checked(Op op, ErrorMaker make, const Number& a, const Number& b) {
  if (a.is_int() && b.is_int()) {
    if (auto r = int_op(op, *a.as_int(), *b.as_int())) return Number::from_int(*r);
    return std::unexpected(overflow_error(make, a, b));
  }
  if (a.is_decimal() || b.is_decimal()) {
    const auto x = as_decimal(a);
    const auto y = as_decimal(b);
    if (!x || !y) return Number::from_float(float_op(op, a.to_f64(), b.to_f64()));
    if (auto r = decimal_op(op, *x, *y)) return Number::from_decimal(*r);
    return std::unexpected(overflow_error(make, a, b));
  }
  return Number::from_float(float_op(op, a.to_f64(), b.to_f64()));
}

std::unexpected<Error> pow_error(const Number& base, const Number& exponent) {
  return std::unexpected(Error::try_pow(display(base), display(exponent)));
}

std::expected<Number, Error> int_pow(std::int64_t base, std::int64_t exp, const Number& b,
                                     const Number& e) {
  if (base == -1) return Number::from_int((exp & 1) == 0 ? 1 : -1);
  if (base == 0) {
    if (exp == 0) return Number::from_int(1);
    if (exp > 0) return Number::from_int(0);
    return pow_error(b, e);
  }
  if (base == 1) return Number::from_int(1);
  if (exp < 0 || exp > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
    return pow_error(b, e);
  }
  if (auto r = checked_pow(base, static_cast<std::uint32_t>(exp))) return Number::from_int(*r);
  return pow_error(b, e);
}

}  // namespace

std::expected<Number, Error> try_add(const Number& a, const Number& b) {
  return checked(Op::Add, &Error::try_add, a, b);
}

std::expected<Number, Error> try_sub(const Number& a, const Number& b) {
  return checked(Op::Sub, &Error::try_sub, a, b);
}

std::expected<Number, Error> mul(const Number& a, const Number& b) {
  return checked(Op::Mul, &Error::try_mul, a, b);
}

std::expected<Number, Error> div(const Number& a, const Number& b) {
  return checked(Op::Div, &Error::try_div, a, b);
}

Number add(const Number& a, const Number& b) {
  if (a.is_int() && b.is_int()) {
    if (auto r = checked_add(*a.as_int(), *b.as_int())) return Number::from_int(*r);
    // Two 64-bit integers always sum exactly within 96 bits.
    auto d = Decimal::from_i64(*a.as_int()).add(Decimal::from_i64(*b.as_int()));
    return Number::from_decimal(*d);
  }
  if (a.is_decimal() || b.is_decimal()) {
    const auto x = as_decimal(a);
    const auto y = as_decimal(b);
    if (x && y) {
      if (auto r = x->add(*y)) return Number::from_decimal(*r);
    }
  }
  return Number::from_float(a.to_f64() + b.to_f64());
}

std::expected<Number, Error> pow(const Number& base, const Number& exponent) {
  if (base.is_int() && exponent.is_int()) {
    return int_pow(*base.as_int(), *exponent.as_int(), base, exponent);
  }
  if (const Decimal* d = base.as_decimal()) {
    if (const auto* i = exponent.as_int()) {
      if (auto r = d->pow_i64(*i)) return Number::from_decimal(*r);
      return pow_error(base, exponent);
    }
    Decimal e;
    if (const auto* f = exponent.as_float()) {
      if (!std::isfinite(*f)) return pow_error(base, exponent);
      auto converted = Decimal::from_f64(*f);  // a zero keeps its sign
      if (!converted) return pow_error(base, exponent);
      e = *converted;
    } else {
      e = *exponent.as_decimal();
    }
    if (auto r = d->pow_dec(e)) return Number::from_decimal(*r);
    return pow_error(base, exponent);
  }
  return Number::from_float(std::pow(base.to_f64(), exponent.to_f64()));
}

}  // namespace mervik::val
