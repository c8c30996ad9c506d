#pragma once
// In-place writes of computed values into projection rows. Each takes the target by reference
// and the value by ownership; none fails: a path that does not fit the target drops the value.
//
// `put_at_field_path` (target, path, value):
//   - an array: an index, first or last selects an element (none: the value is dropped); a field
//     name or graph step writes into every element (copies for all but the last);
//   - a set: an index, first or last selects an element in set order (the set is re-sorted
//     afterwards, as a set must stay ordered); a field name or graph step replaces the set;
//   - an object: a field name or graph step selects the key (created as an empty object on the
//     way, replaced at the end); an index, first or last drops the value;
//   - anything else: a field name or graph step replaces the target with a one-key object; an
//     index, first or last drops the value.
// `put_at_name_path` (object, names, value): nested keys, created or replaced by objects on the
// way; no names drops the value.
//
// `omit_at_idiom` (target, path, start) removes what the idiom's parts from `start` on select:
//   All          last part: empties the array or object (the container stays); otherwise the
//                remaining parts apply to every element or field value
//   Field        objects only: last part removes the key, otherwise continues at its value
//   Value        an integer literal below an array's length: last part sets the element to
//                NONE (the array keeps its length), otherwise continues at the element
//   Destructure  objects only: `omit_destructured`
// Any other part, or a target of another kind, ends the edit unchanged.
// `omit_destructured` (object, items): removes the field of each entry; an entry with nested
// entries applies them to its field's value instead, when that is an object.

#include <span>
#include <string>
#include <vector>

#include "engine/exec/field_path.hpp"
#include "engine/expr/part.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

void put_at_field_path(val::Value& target, const FieldPath& path, val::Value value);
void put_at_name_path(val::Object& object, std::span<const std::string> names, val::Value value);
void omit_at_idiom(val::Value& target, std::span<const expr::Part> path, std::size_t start = 0);
void omit_destructured(val::Object& object, const std::vector<expr::DestructurePart>& items);

}  // namespace mervik::exec
