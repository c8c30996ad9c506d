#pragma once
// decrement ("-="): reads the value at `path` in `target`, takes `operand` away from it, writes
// the result back at `path`.
//
//   absent (NONE)  number      0 - operand (`val::try_sub` of numbers; overflow fails with TrySub)
//   absent         other       nothing is written; the path stays absent
//   array          array       current without every element equal (`Value::eq`) to an operand one
//   array          set         current without every element the set contains
//   array          other       current without every element equal to the operand
//   set            array, set  every operand element removed
//   set            other       the operand removed
//   other          any         `val::try_sub` of both; its error is returned
//
// Errors of the read, of `try_sub` and of the write pass up unchanged; a failure before the write
// leaves `target` as it was.

#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> decrement(val::Value& target, const PathEnv& env,
                                     std::span<const Part> path, val::Value operand);

}  // namespace mervik::expr
