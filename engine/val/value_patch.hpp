#pragma once
// Value patch: applies patch operations, given as a value (an Array of operation objects with
// "op", "path" and "value" or "from"), to a value, all or nothing: the operations act on a copy
// that replaces the target only when every one has succeeded. On failure the target is left
// exactly as it was and the first error is returned:
//   InvalidPatch "Patch operations should be an array of objects", "Key 'op' missing",
//   "Key 'op' not a string", "Key 'path' missing", "Invalid operation '{}'",
//   "Key 'value' missing", "Key 'from' missing", "'{}' operation requires a non-root 'from'
//   pointer", "index {} is out of bounds for array of length {}", and for text patches that do
//   not read or apply "InvalidInput", "MalformedPatch" or "PatternTooLong";
//   PatchTest (expected, found) when a test operation meets another value.
//
// Paths come from the plain text of "path" and "from" (`parse_path_text`). A segment selects an
// object member by its exact text, an array element when it reads as a position (digits, an
// optional "+"; for remove also "-", a negative position selecting nothing), and otherwise
// applies to every element of an array. Writing through NONE or NULL makes objects on the way.
//
//   add      ".../-" appends to an array; ".../{i}" inserts before position i of an array
//            (i = length appends; beyond it fails); a path holding an array gets the value's
//            elements (or the value) appended; otherwise the value is written at the path.
//   remove   deletes what the path addresses.     replace  writes the value at the path.
//   change   applies the text patch to the string at the path; nothing for other values.
//   copy     writes a copy of what "from" addresses.   move  the same, then deletes "from".
//   test     compares what the path addresses with the value.

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<void, Error> patch(Value& target, Value operations);

}  // namespace mervik::val
