#pragma once
// each: expands a path against a value into the concrete paths that exist in it, each made only of
// field parts, index parts (a `Value` part holding the element's position as an integer literal)
// and, inside sets, `First`/`Last` parts, in the order the walk reaches them.
//
// Every step consumes its part:
// - Array: `All` visits every element (index parts); `First`/`Last` the first/last element when
//   there is one (index parts); an index part (`Part::as_index`) the element at that position when
//   it exists, keeping the part as written; any other part visits every element (index parts)
//   without being applied to them.
// - Set: as an array, except that `First` and `Last` keep the part itself.
// - Object: `All` visits every entry in key order (field parts); `Field` the entry of that name
//   when present; any other part nothing.
// - Any other value with parts left: nothing.
// An exhausted path gives the path built so far, whatever the value (NONE included).
//
// The walk keeps its own stack, so neither the path length nor the value's nesting uses the
// thread's stack.

#include <span>
#include <vector>

#include "engine/expr/idiom.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::vector<Idiom> each(const val::Value& value, std::span<const Part> path);

}  // namespace mervik::expr
