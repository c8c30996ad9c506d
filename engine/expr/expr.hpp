#pragma once
// Expr: an expression of the executable tree, as paths hold it. Paths keep expressions (filter
// conditions, computed indexes, method arguments, lookup clauses) behind `ExprPtr`, a shared
// immutable node; copying a path shares them, which is indistinguishable from a deep copy since
// nothing changes a node once built.
//
// This interface is what the path model relies on of an expression: its query text, structural
// equality, the $parent test, and a few questions about literal nodes (number literals are index
// parts; idiom and table starts print differently). Evaluation is not here: it goes through
// `PathServices::compute`.

#include <memory>
#include <string>

#include "engine/val/number.hpp"
#include "engine/val/query_text_format.hpp"
#include "engine/val/strand.hpp"

namespace mervik::expr {

class Idiom;

class Expr {
 public:
  virtual ~Expr() = default;

  // The expression's query-language text.
  virtual void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const = 0;
  // The text of the expression standing inside a clause or a list, with the parentheses the
  // parser needs there.
  virtual void fmt_sql_operand(std::string& out, val::QueryTextFormat format = {}) const {
    fmt_sql(out, format);
  }
  // Whether the expression is written in parentheses when an idiom starts with it (operators,
  // statements, negative numbers and the like).
  virtual bool parenthesised_at_idiom_start() const noexcept { return false; }

  // Structural equality: same node kind, equal payloads.
  virtual bool eq(const Expr& other) const noexcept = 0;
  // Whether the expression mentions the parameter named exactly "parent" (SELECT subqueries not
  // searched).
  virtual bool references_parent() const noexcept = 0;

  // The number of an integer, float or decimal literal; null for any other expression.
  virtual const val::Number* number_literal() const noexcept { return nullptr; }
  // The idiom of an idiom expression; null otherwise.
  virtual const Idiom* idiom() const noexcept { return nullptr; }
  // The table name of a table expression; null otherwise.
  virtual const val::Strand* table() const noexcept { return nullptr; }

  std::string to_sql() const {
    std::string out;
    fmt_sql(out);
    return out;
  }
};

// Never null where a part requires an expression; null stands for an absent optional clause.
using ExprPtr = std::shared_ptr<const Expr>;

// Equality of optional expressions: both absent, or both present and equal.
inline bool expr_eq(const ExprPtr& a, const ExprPtr& b) noexcept {
  if (!a || !b) return !a && !b;
  return a == b || a->eq(*b);
}

}  // namespace mervik::expr
