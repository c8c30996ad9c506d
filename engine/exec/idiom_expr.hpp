#pragma once
// IdiomExpr: the physical path expression (an optional start expression, then its parts), and
// FieldPart, the part that reads one plain field.

#include <utility>
#include <vector>

#include "engine/exec/physical_expr.hpp"
#include "engine/val/strand.hpp"

namespace mervik::exec {

class IdiomExpr final : public PhysicalExpr {
 public:
  IdiomExpr(PhysicalExprPtr start_expr, std::vector<PhysicalPartPtr> parts)
      : start_expr(std::move(start_expr)), parts(std::move(parts)) {}
  const PhysicalExprPtr start_expr;  // may be null
  const std::vector<PhysicalPartPtr> parts;
};

class FieldPart final : public PhysicalPart {
 public:
  explicit FieldPart(val::Strand name) : name_(std::move(name)) {}
  std::optional<std::string_view> simple_field_name() const noexcept override {
    return name_.view();
  }

 private:
  val::Strand name_;
};

}  // namespace mervik::exec
