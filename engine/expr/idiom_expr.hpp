#pragma once
// IdiomExpr: a path used as an expression ("a.b", "$x.a", the `id` of SELECT VALUE id).

#include "engine/expr/expr.hpp"
#include "engine/expr/idiom.hpp"

namespace mervik::expr {

class IdiomExpr final : public Expr {
 public:
  explicit IdiomExpr(Idiom idiom) : idiom_(std::move(idiom)) {}

  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const override {
    idiom_.fmt_sql(out, format);
  }
  bool eq(const Expr& other) const noexcept override {
    const Idiom* o = other.idiom();
    return o != nullptr && Idiom::eq(idiom_, *o);
  }
  bool references_parent() const noexcept override;
  const Idiom* idiom() const noexcept override { return &idiom_; }

 private:
  Idiom idiom_;
};

ExprPtr make_idiom_expr(Idiom idiom);

}  // namespace mervik::expr
