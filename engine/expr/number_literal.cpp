#include "engine/expr/number_literal.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace mervik::expr {

void NumberLiteral::fmt_sql(std::string& out, val::QueryTextFormat) const {
  n_.fmt_sql(out);
}

bool NumberLiteral::parenthesised_at_idiom_start() const noexcept {
  // A leading minus would read as an operator applied to the whole path.
  if (const auto* i = n_.as_int()) return *i < 0;
  if (const auto* f = n_.as_float()) return std::signbit(*f);
  return n_.as_decimal()->is_sign_negative();
}

bool NumberLiteral::eq(const Expr& other) const noexcept {
  const val::Number* o = other.number_literal();
  if (o == nullptr || o->type() != n_.type()) return false;
  if (const auto* i = n_.as_int()) return *i == *o->as_int();
  if (const auto* f = n_.as_float()) {
    return std::bit_cast<std::uint64_t>(*f) == std::bit_cast<std::uint64_t>(*o->as_float());
  }
  return *n_.as_decimal() == *o->as_decimal();
}

ExprPtr make_number_literal(val::Number n) {
  return std::make_shared<NumberLiteral>(n);
}

}  // namespace mervik::expr
