#pragma once
// FieldGroup: every single-segment condition on one field, in the order the conditions came, and
// `group_single_segment_leaves`, which forms the groups in the order an indexed stored object
// keeps its keys (by the length-prefixed key bytes), so that one pass over the object serves
// them all. It gives nothing when a condition has a longer path, or when the order of the names
// differs from the order of their stored keys (names aa and b: aa first by name, b first
// stored); the caller then evaluates the conditions another way.

#include <optional>
#include <span>
#include <vector>

#include "engine/exec/binary_operator.hpp"
#include "engine/exec/field_condition.hpp"
#include "engine/exec/field_terminals.hpp"
#include "engine/exec/path_segment.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

struct FieldArm {
  val::Value literal;
  BinaryOperator op;
  EncodedLiteral encoded;
  bool swapped = false;
};

struct FieldGroup {
  PathSegment segment;
  std::vector<FieldArm> arms;  // never empty
};

std::optional<std::vector<FieldGroup>> group_single_segment_leaves(
    std::span<const FieldCondition> conditions);

}  // namespace mervik::exec
