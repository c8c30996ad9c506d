#pragma once
// A value range as a range of 64-bit integers: each bound keeps its kind and has its value
// coerced to int (an Int, or a Float or Decimal without fraction). The first bound that fails
// gives ElementOf { into "range<int>", no position }.

#include <cstdint>
#include <expected>

#include "engine/val/bound.hpp"
#include "engine/val/coerce_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

struct IntRange {
  Bound<std::int64_t> start;
  Bound<std::int64_t> end;
};

std::expected<IntRange, CoerceError> coerce_to_i64_range(Range range);

}  // namespace mervik::val
