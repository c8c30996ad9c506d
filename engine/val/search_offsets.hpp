#pragma once
// The value of search::offsets: NONE for no offsets; otherwise an object with one entry per
// term key (its decimal text, so "10" sorts before "2"), each an array of { s, e } objects in
// increasing start order.

#include <cstdint>
#include <map>

#include "engine/val/value.hpp"

namespace mervik::val {

using SearchOffsets = std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>>;

Value offsets_to_object(SearchOffsets offsets);

}  // namespace mervik::val
