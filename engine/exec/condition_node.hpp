#pragma once
// ConditionNode: what the planner's inspections of a WHERE condition ask of an expression node:
// whether it is a binary operation (operands and operator), a prefix operation (operand, and
// whether the prefix is the logical negation), an idiom, or a literal (with its constant value,
// when it has one). The executable expression tree answers these for its nodes; nodes are
// borrowed for the duration of a call.

#include <optional>

#include "engine/exec/binary_operator.hpp"
#include "engine/expr/idiom.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

class ConditionNode {
 public:
  struct Binary {
    const ConditionNode* left;  // never null
    BinaryOperator::Kind op;
    const ConditionNode* right;  // never null
  };
  struct Prefix {
    bool negation;                 // the logical NOT; casts, signs and the like are not
    const ConditionNode* operand;  // never null
  };

  virtual ~ConditionNode() = default;
  virtual std::optional<Binary> as_binary() const noexcept { return std::nullopt; }
  virtual std::optional<Prefix> as_prefix() const noexcept { return std::nullopt; }
  virtual const expr::Idiom* as_idiom() const noexcept { return nullptr; }
  virtual bool is_literal() const noexcept { return false; }
  // The value of a constant literal; nothing for a literal that is not constant (one holding a
  // parameter, say) and for any other node.
  virtual std::optional<val::Value> literal_value() const { return std::nullopt; }
};

}  // namespace mervik::exec
