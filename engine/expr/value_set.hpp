#pragma once
// set: writes `x` into `value` in place at the place `path` designates. Missing object entries on
// the way are created; NONE, NULL or a record id met with parts left is replaced by nested objects
// built from the remaining parts (a field, a lookup's query text, or the key of a computed
// `Value` part, from the last part backwards; any other part stops the build and nothing is
// written). Record links are never followed.
//
// Steps: `*` writes into every element or field value, `[0]`/`[$]` into the first/last element,
// a field into an object entry (or into every element of an array), `[i]` into an existing
// position (nothing is appended) or an object key, `[a..b]` into every element of the slice,
// `[WHERE c]` into the matching elements (with a number index after it, into that match only).
// Other parts, and parts that do not fit the value, write nothing. Each element written gets its
// own copy of `x`.
//
// Conditions and computed keys go through `env.services` (number literals are taken as written).
// Failures: their errors unchanged, the coercion error of a range bound, ComputationDepthExceeded
// for nesting beyond `kMaxPathNesting`. Nothing is rolled back: writes made before an error stay,
// except that a `[WHERE c][i]` step changes the array only once all of its work succeeded.

#include <cstdint>
#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> set(val::Value& value, const PathEnv& env, std::span<const Part> path,
                               val::Value x, std::uint32_t depth = 0);

}  // namespace mervik::expr
