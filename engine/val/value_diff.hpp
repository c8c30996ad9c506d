#pragma once
// Value diff: the patch operations that turn `old_value` into `new_value`, for `value_patch`.
//
// Two strings differ by one change holding a text patch; two arrays element by element (changes
// of common positions, then additions at the new positions, then removals of the surplus from
// the last position down, so that applying them in order is sound); two objects member by
// member (removals of absent keys first, then changes and additions in key order); any other
// unequal pair by one replace with a copy of the new value. Equal subtrees give nothing.
//
// Where a changed object holds a key its path text cannot address (a key with "/", or an empty
// key at the top level, whose text would read as the value itself), the whole object is
// replaced instead. Nesting deeper than `kMaxDiffDepth` is replaced whole as well.

#include <cstddef>
#include <vector>

#include "engine/val/patch_operation.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

inline constexpr std::size_t kMaxDiffDepth = 512;

std::vector<Operation> diff(const Value& old_value, const Value& new_value);

}  // namespace mervik::val
