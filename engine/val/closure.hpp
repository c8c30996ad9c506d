#pragma once
// Closure: an anonymous function value, either an expression closure (parameters with declared
// kinds, an optional return kind, a body and captured variables in name order) or a built-in
// (native) function used as a closure. Closures have no stored form.
//
// The value layer cannot see the expression tree, so an expression closure holds its body behind
// `ClosureBody`, which the expression layer implements (giving access to the expression, its
// structural equality and its query text). Calling a closure is the expression layer's work.
// A native closure is never equal to anything, itself included.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/val/kind.hpp"
#include "engine/val/query_text_format.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/value_fwd.hpp"

namespace mervik::expr {
class Expr;
}
namespace mervik::fnc {
// A built-in function usable as a closure; defined with the function dispatcher.
class NativeClosure;
}  // namespace mervik::fnc

namespace mervik::val {

// The body of an expression closure, supplied by the expression layer. Immutable and shared.
class ClosureBody {
 public:
  virtual ~ClosureBody() = default;
  virtual const expr::Expr& expr() const noexcept = 0;
  // Structural equality of the two bodies' expressions.
  virtual bool eq(const ClosureBody& other) const noexcept = 0;
  // Appends the body's query-language text.
  virtual void fmt_sql(std::string& out, QueryTextFormat format) const = 0;
};

struct ClosureParam {
  Strand name;
  Kind kind;
};

class Closure {
 public:
  struct Expr {
    std::vector<ClosureParam> args;
    std::optional<Kind> returns;
    std::shared_ptr<const ClosureBody> body;  // never null
    Object captures;
  };
  struct Builtin {
    std::shared_ptr<const fnc::NativeClosure> function;
  };
  using Variant = std::variant<Expr, Builtin>;

  Closure(Expr e);     // NOLINT
  Closure(Builtin b);  // NOLINT
  Closure(const Closure&);
  Closure(Closure&&) noexcept;
  Closure& operator=(const Closure&);
  Closure& operator=(Closure&&) noexcept;
  ~Closure();

  bool is_builtin() const noexcept { return v_.index() == 1; }
  const Expr* as_expr() const noexcept { return std::get_if<Expr>(&v_); }
  Expr* as_expr() noexcept { return std::get_if<Expr>(&v_); }
  const Builtin* as_builtin() const noexcept { return std::get_if<Builtin>(&v_); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }

  // Expression closures: same parameter names and kinds, same return kind (or none), equal
  // bodies and equal captures. Native closures: never.
  static bool eq(const Closure& a, const Closure& b) noexcept;

 private:
  Variant v_;
};

}  // namespace mervik::val
