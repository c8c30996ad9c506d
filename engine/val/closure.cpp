#include "engine/val/closure.hpp"

#include "engine/val/value.hpp"

namespace mervik::val {

Closure::Closure(Expr e) : v_(std::move(e)) {}
Closure::Closure(Builtin b) : v_(std::move(b)) {}
Closure::Closure(const Closure&) = default;
Closure::Closure(Closure&&) noexcept = default;
Closure& Closure::operator=(const Closure&) = default;
Closure& Closure::operator=(Closure&& other) noexcept {
  if (this != &other) {
    Variant taken(std::move(other.v_));
    v_ = std::move(taken);
  }
  return *this;
}
Closure::~Closure() = default;

bool Closure::eq(const Closure& a, const Closure& b) noexcept {
  const Expr* x = a.as_expr();
  const Expr* y = b.as_expr();
  if (x == nullptr || y == nullptr) return false;  // a native closure equals nothing
  if (x->args.size() != y->args.size()) return false;
  for (std::size_t i = 0; i < x->args.size(); ++i) {
    if (x->args[i].name != y->args[i].name || !(x->args[i].kind == y->args[i].kind)) return false;
  }
  if (x->returns.has_value() != y->returns.has_value()) return false;
  if (x->returns && !(*x->returns == *y->returns)) return false;
  if (x->body != y->body && !x->body->eq(*y->body)) return false;
  if (x->captures.size() != y->captures.size()) return false;
  for (std::size_t i = 0; i < x->captures.size(); ++i) {
    const auto& [kx, vx] = x->captures.at_index(i);
    const auto& [ky, vy] = y->captures.at_index(i);
    if (kx != ky || !Value::eq(vx, vy)) return false;
  }
  return true;
}

}  // namespace mervik::val
