#pragma once
// The inspections of a WHERE condition that the choice of an index access path makes:
//   `conjuncts` / `disjuncts`: the operands of a chain of AND / OR, left to right
//     ((a AND b) AND (c AND d) gives a, b, c, d; a AND (b OR c) gives a and (b OR c));
//   `contains_nearest_neighbor`: whether a nearest-neighbour comparison occurs through binary
//     operands and prefixes (not inside calls, idioms or statements);
//   `collect_inside_conditions`: field INSIDE [literal list], through AND chains and prefixes
//     other than NOT (a NOT, or any other shape, ends that branch);
//   `collect_contains_conditions`: the same for field CONTAINSALL / CONTAINSANY [list] and
//     [list] ALLINSIDE / ANYINSIDE field.
// The walks keep their own work lists: a deep condition does not deepen the stack.

#include <vector>

#include "engine/exec/condition_node.hpp"
#include "engine/expr/idiom.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

struct CollectedCondition {
  expr::Idiom idiom;               // a copy of the field's path
  std::vector<val::Value> values;  // the literal list's elements, in order
};

void conjuncts(const ConditionNode& expr, std::vector<const ConditionNode*>& out);
void disjuncts(const ConditionNode& expr, std::vector<const ConditionNode*>& out);
bool contains_nearest_neighbor(const ConditionNode& expr);
void collect_inside_conditions(const ConditionNode& expr, std::vector<CollectedCondition>& out);
void collect_contains_conditions(const ConditionNode& expr, std::vector<CollectedCondition>& out);

}  // namespace mervik::exec
