#pragma once
// increment ("+="): reads the value at `path` in `target`, combines it with `operand`, writes the
// result back at `path`.
//
//   absent (NONE)  number      0 + operand (the operand itself)
//   absent         duration, array, set   the operand
//   absent         other (NONE, NULL too) [operand]
//   array          array       current elements, then the operand's (repeats stay)
//   array          set         current elements, then the set's in set order
//   array          other       current elements with the operand appended
//   set            array, set  every operand element inserted
//   set            other       the operand inserted
//   other          any         `val::try_add` of both; its error is returned
//
// Errors of the read, of `try_add` and of the write pass up unchanged; a failure before the write
// leaves `target` as it was.

#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> increment(val::Value& target, const PathEnv& env,
                                     std::span<const Part> path, val::Value operand);

}  // namespace mervik::expr
