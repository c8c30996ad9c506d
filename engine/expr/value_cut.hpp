#pragma once
// cut: removes from `v` what `path` reaches, the plain counterpart of `del`: it evaluates nothing,
// reads no record and never fails.
//
// - Array: `Last`/`First` remove that element (when the path ends there) or go into it; `All`
//   empties the array or goes into every element; an index part (`Part::as_index`) removes or goes
//   into the element at that position when it exists; any other part is applied to every
//   element, part included.
// - Object: `Field` removes that field or goes into it when present; `All` empties the object or
//   goes into every field value; an index part acts as `Field` with the decimal digits of the
//   index; any other part (`Lookup` included) changes nothing.
// - Any other value (NONE and NULL included) is left as it is.
//
// The walk keeps its own list of places: neither the path length nor the value's nesting uses the
// thread's stack.

#include <span>

#include "engine/expr/part.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

void cut(val::Value& v, std::span<const Part> path);

}  // namespace mervik::expr
