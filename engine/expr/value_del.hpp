#pragma once
// del: removes from `value`, in place, whatever `path` designates. Only objects (entries by key)
// and arrays (elements by position or condition) lose anything; sets, record ids and every other
// kind are left as they are, and record links are never followed.
//
// Steps: `*` empties or goes into every entry or element, `[0]`/`[$]` remove or go into the
// first/last element, a field removes or goes into an object entry (not into NONE or NULL) and
// is applied to every element of an array, `[i]` removes or goes into an existing position or
// the object entry keyed by the computed value, `[WHERE c]` removes the matching elements (or
// goes into them; with an index after it, into that match only), a destructuring removes each of
// its entries' paths. Other parts on an array apply to every element.
//
// Conditions and computed keys go through `env.services` (number literals are taken as written).
// Failures: their errors unchanged, UnsupportedDestructure for an aliased destructuring entry,
// ComputationDepthExceeded for nesting beyond `kMaxPathNesting`. Nothing is rolled back, except
// that the `[WHERE c]` forms change the array only once all their conditions (and their nested
// delete) succeeded.

#include <cstdint>
#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<void, Error> del(val::Value& value, const PathEnv& env, std::span<const Part> path,
                               std::uint32_t depth = 0);

}  // namespace mervik::expr
