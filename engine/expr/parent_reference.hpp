#pragma once
// Whether path parts mention the parameter $parent: the part-level half of the test that decides
// whether a filter condition needs the current document bound as "parent". Expressions answer
// for themselves (`Expr::references_parent`); this walks the parts that hold them: Where, Value
// and Start expressions, Method arguments, every expression and idiom of a Lookup, the paths of
// Destructure entries (nested ones too), and a Recurse part's path and Shortest target.

#include <span>

#include "engine/expr/part.hpp"

namespace mervik::expr {

bool references_parent(const Part& part) noexcept;
bool references_parent(std::span<const Part> parts) noexcept;
bool references_parent(const DestructurePart& item) noexcept;

}  // namespace mervik::expr
