#pragma once
// extract_path: what a path designates inside a value, read without evaluating any expression and
// without reading storage. Never fails: a missing key, a position out of range, an empty array or
// set, or a part that does not apply gives NONE at that point.
//
// On an array or set: `First`/`Last` and index parts (a `Value` part holding a number literal,
// `Part::as_index`) select one element; `All` gives one result per element along the rest of the
// path; any other part (a field among them) is applied to every element along the path from that
// part on. Results over an array form an array (one per element, NONE kept); over a set, a set.
// On an object: `Field` selects its key, an index part the key written in decimal digits, `All`
// gives an array of every entry's value (key order) along the rest; other parts give NONE. Any
// other value with parts left gives NONE: record links are never followed.
//
// The walk keeps its own stack, so neither the length of the path nor the nesting of the value
// uses the thread's stack.

#include <span>

#include "engine/expr/part.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

val::Value extract_path(const val::Value& value, std::span<const Part> path);

}  // namespace mervik::expr
