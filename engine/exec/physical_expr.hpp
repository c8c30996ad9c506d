#pragma once
// The introspection side of the streaming executor's physical expressions and idiom parts: what
// the planning building blocks (folding literals, deriving field paths) may ask of any node
// without evaluating it. Concrete node types are identified by `dynamic_cast` (literal
// collections, record-id literals, `IdiomExpr`). Nodes are immutable and shared.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/val/value.hpp"

namespace mervik::exec {

class PhysicalExpr {
 public:
  virtual ~PhysicalExpr() = default;
  // The value of a constant expression (a literal); null for anything else.
  virtual const val::Value* constant_value() const noexcept { return nullptr; }
  // The name of the one plain field the expression reads, when that is all it does.
  virtual std::optional<std::string_view> simple_field_name() const noexcept {
    return std::nullopt;
  }
};

using PhysicalExprPtr = std::shared_ptr<const PhysicalExpr>;

// One part of a physical idiom (a field, an index, a filter, a method call, a graph step ...).
class PhysicalPart {
 public:
  virtual ~PhysicalPart() = default;
  // The field name when the part is a plain field access, nothing otherwise.
  virtual std::optional<std::string_view> simple_field_name() const noexcept {
    return std::nullopt;
  }
};

using PhysicalPartPtr = std::shared_ptr<const PhysicalPart>;

}  // namespace mervik::exec
