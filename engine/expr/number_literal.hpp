#pragma once
// NumberLiteral: an integer, float or decimal written in the query text. Index parts hold one
// (a[0], a[1.5]), and path expansion builds them for the positions it names.
//
// Equality: same number kind, then integers by value, floats by their bit pattern (a NaN equals a
// NaN of the same bits, 0.0 differs from -0.0), decimals by numeric value (1.0 equals 1.00).

#include "engine/expr/expr.hpp"

namespace mervik::expr {

class NumberLiteral final : public Expr {
 public:
  explicit NumberLiteral(val::Number n) noexcept : n_(n) {}

  const val::Number& number() const noexcept { return n_; }

  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const override;
  bool parenthesised_at_idiom_start() const noexcept override;
  bool eq(const Expr& other) const noexcept override;
  bool references_parent() const noexcept override { return false; }
  const val::Number* number_literal() const noexcept override { return &n_; }

 private:
  val::Number n_;
};

ExprPtr make_number_literal(val::Number n);
inline ExprPtr make_int_literal(std::int64_t i) {
  return make_number_literal(val::Number::from_int(i));
}

}  // namespace mervik::expr
