#pragma once
// The recursion of a `Recurse` path part: a sub-path applied again and again to its own result,
// between a minimum and a maximum number of times.
//
// Without an instruction the recursion yields the last value reached; with `Collect` every value
// reached (each once, in order of discovery), with `Path` every path walked, with `Shortest` the
// nodes of the first path found to the target. With a plan (a destructuring leading to `@`), each
// level of a nested object is built by a recursion of its own, the iteration count carried on.
//
// A step result is final when it is NONE, NULL, an empty array or an array of only NONE and NULL
// elements: the path led nowhere. Without a maximum, a recursion that reaches the idiom recursion
// limit fails with IdiomRecursionLimitExceeded.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/current_document.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/expr/recursion_plan.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

struct RecursionArgs {
  std::optional<std::uint32_t> max;
  const val::Value* current = nullptr;  // the value the next iteration starts from
  std::span<const Part> path;           // the step applied in every iteration
  const RecursionPlan* plan = nullptr;
  const RecurseInstruction* instruction = nullptr;
  std::uint32_t min = 1;
  std::uint32_t iterated = 0;  // iterations already done
};

// NONE, NULL, an empty array, or an array of only NONE and NULL elements.
bool is_final_value(const val::Value& v) noexcept;
// NULL for NULL, an empty array for an array, NONE for anything else.
val::Value final_value_for(const val::Value& v);
// For an array: NONE and NULL elements and final array elements dropped, then the remaining array
// elements spliced in (one level). Other values unchanged.
val::Value clean_step_result(val::Value v);

// Runs the recursion; `depth` is the nesting of the path operation that starts it.
std::expected<val::Value, Error> run_recursion(const PathEnv& env, const CurrentDocument* doc,
                                               const RecursionArgs& args, std::uint32_t depth = 0);

}  // namespace mervik::expr
