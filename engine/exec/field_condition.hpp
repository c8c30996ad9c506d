#pragma once
// FieldCondition: one comparison of a field with a literal from a WHERE condition, and the
// condition tree before flattening (a condition, or an And of trees).
// `flatten_conjunction` appends the conditions of a tree in order, dissolving And nodes at any
// depth (iteratively: a deep tree does not deepen the stack).

#include <variant>
#include <vector>

#include "engine/exec/binary_operator.hpp"
#include "engine/exec/path_segment.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

struct FieldCondition {
  std::vector<PathSegment> segments;  // the field's path, outermost first
  val::Value literal;
  BinaryOperator op;
  bool swapped = false;  // the query wrote literal OP field
};

struct ConditionTree {
  struct And {
    std::vector<ConditionTree> children;
  };
  std::variant<FieldCondition, And> node;
};

void flatten_conjunction(ConditionTree tree, std::vector<FieldCondition>& out);

}  // namespace mervik::exec
