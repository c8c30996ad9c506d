#pragma once
// Transposition of an array of rows: `width` arrays (the longest row; a row that is no array
// counts as one element), each with one slot per row, NONE where a row is short. An empty input
// or rows all empty give an empty array.

#include "engine/val/value.hpp"

namespace mervik::val {

Array transpose(Array rows);

}  // namespace mervik::val
