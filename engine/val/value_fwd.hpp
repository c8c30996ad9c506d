#pragma once
// Forward declarations of the value model, for headers that only name the types.

#include <vector>

#include "engine/val/strand.hpp"
#include "engine/val/vec_map.hpp"

namespace mervik::val {

class Value;
class VecSet;
class Range;
class Closure;
class RecordIdKey;
struct RecordIdKeyRange;
struct RecordId;

// An ordered list of values.
using Array = std::vector<Value>;
// The fields of an object: keys ascending by their bytes.
using Object = VecMap<Strand, Value>;
// Distinct values in ascending order.
using Set = VecSet;

}  // namespace mervik::val
