#pragma once
// `fold_literal_expression`: the value of a physical expression that is constant without any
// execution context: a literal, or an array, set, object or record-id literal whose members all
// fold. Anything else, or nesting deeper than kMaxFoldDepth, gives nothing.

#include <optional>

#include "engine/exec/physical_expr.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

inline constexpr int kMaxFoldDepth = 256;

std::optional<val::Value> fold_literal_expression(const PhysicalExpr& expr);

}  // namespace mervik::exec
