#pragma once
// apply_assignments: applies a SET data clause to `target` in place, one assignment after the
// other in list order, each complete (read, computed, written) before the next starts, so later
// ones see what earlier ones wrote.
//
// "=" deletes the path when the value is NONE and writes a copy of the value otherwise; "+=",
// "-=" and "+?=" run `increment`, `decrement` and `extend` with a copy of the value.
//
// The first failing assignment stops the list and its error is returned; the assignments before
// it stay applied (nothing is rolled back). `target` must be held exclusively by the caller.

#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/computed_assignment.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> apply_assignments(val::Value& target, const PathEnv& env,
                                             std::span<const ComputedAssignment> assignments);

}  // namespace mervik::expr
