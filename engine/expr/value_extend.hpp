#pragma once
// extend ("+?="): reads the value at `path` in `target`, adds `operand` to it as to a set kept in
// an array, writes the result back at `path`.
//
//   absent (NONE)  array   the operand unchanged (its repeats stay)
//   absent         other   [operand]
//   array          array   current elements, then the operand's, then repeats removed
//   array          other   current elements with the operand appended, then repeats removed
//   other (sets too) any   fails with TryExtend naming the current value's kind
//
// Repeats are removed by `Value::eq`, keeping the first occurrence of each value in its place.
// Errors of the read and of the write pass up unchanged; a failure before the write leaves
// `target` as it was.

#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> extend(val::Value& target, const PathEnv& env,
                                  std::span<const Part> path, val::Value operand);

}  // namespace mervik::expr
