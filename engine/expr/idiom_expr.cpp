#include "engine/expr/idiom_expr.hpp"

#include "engine/expr/parent_reference.hpp"

namespace mervik::expr {

bool IdiomExpr::references_parent() const noexcept {
  return expr::references_parent(std::span<const Part>(idiom_.parts));
}

ExprPtr make_idiom_expr(Idiom idiom) {
  return std::make_shared<IdiomExpr>(std::move(idiom));
}

}  // namespace mervik::expr
