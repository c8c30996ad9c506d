#pragma once
// ComputedAssignment: one entry of a SET data clause whose value has already been evaluated:
// the place in the record, the value, and how it combines with what is there.

#include "engine/expr/idiom.hpp"
#include "engine/expr/set_operator.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

struct ComputedAssignment {
  Idiom path;
  val::Value value;
  SetOperator op = SetOperator::Assign;
};

}  // namespace mervik::expr
