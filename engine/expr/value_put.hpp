#pragma once
// put: writes `x` into `v` at `path`, the plain counterpart of `set`: it evaluates nothing, reads
// no record and never fails; a part that does not fit the value it meets leaves that value alone.
//
// - Empty path: `v` becomes `x`.
// - NONE or NULL on the way becomes an empty object, and the same part applies to it.
// - Array: `All` writes into every element; `First`/`Last` into that element when there is one;
//   an index part (`Part::as_index`) into the element at that position when it exists (nothing is
//   appended); any other part is applied to every element, part included.
// - Object: `All` writes into every field value; `Field` into that field, created holding an empty
//   object when missing; `Lookup` likewise under the lookup's query text; an index part under
//   the index in decimal digits; other parts change nothing.
// - Any other value is left as it is.
// Each element written gets its own copy of `x`; `x` itself ends in one place or is dropped.
//
// The walk keeps its own list of places, so neither the path length nor the value's nesting uses
// the thread's stack.

#include <span>

#include "engine/expr/part.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

void put(val::Value& v, std::span<const Part> path, val::Value x);

}  // namespace mervik::expr
