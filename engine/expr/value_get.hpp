#pragma once
// get: reads what a path designates inside a value. The value is only read; the result is a new
// value (copies of what the path reaches). Parts are applied in order:
// - the path is refused when it has more parts than `max_computation_depth`
//   (ComputationDepthExceeded); an empty path gives a copy of the value;
// - `Recurse` runs its recursion (bounds checked first: InvalidBound), `Doc` reads the current
//   document's record id, `RepeatRecurse` met here fails with UnsupportedRepeatRecurse;
// - otherwise the part and the kind of value decide: on arrays and sets `*`, `…`, fields,
//   lookups, starts and destructurings map over the elements, `[0]`/`[$]` pick one, `[WHERE]`
//   filters, `[i]` and `[a..b]` index and slice; on objects fields and keys are read,
//   destructurings build new objects, lookups start from the "id" record; geometries answer
//   "type", "coordinates" and "geometries"; record ids answer from their key or read the record;
//   on other values a missing step skips to the next method call, which still runs on NONE.
//
// Filters, computed indexes, method calls, closures, record reads and lookups go through
// `env.services`; number-literal indexes are taken as written without evaluation. Errors of
// those services pass up unchanged.
//
// `depth` is the nesting of the calling path operation (0 for a fresh read); nesting beyond
// `kMaxPathNesting` fails with ComputationDepthExceeded.

#include <cstdint>
#include <expected>
#include <span>

#include "engine/ctx/error.hpp"
#include "engine/expr/current_document.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<val::Value, Error> get(const val::Value& value, const PathEnv& env,
                                     const CurrentDocument* doc, std::span<const Part> path,
                                     std::uint32_t depth = 0);

}  // namespace mervik::expr
