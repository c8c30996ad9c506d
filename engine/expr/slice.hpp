#pragma once
// Slices of arrays and sets by range bounds, as a path index like [1..3] selects them.
//
// Bounds are unsigned positions. With n elements: the end is e + 1 for an included e (which needs
// e < n), e for an excluded e (which needs e <= n), n when unbounded; the start is s for an
// included s (which needs s <= end), s + 1 for an excluded s (which needs s < end), 0 when
// unbounded. A failed requirement gives nothing: a bound past the end is never clamped, while
// an empty slice (start = end) is valid.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <utility>

#include "engine/val/bound.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

using IndexBound = val::Bound<std::uint64_t>;

// The positions [first, second) the bounds select among n elements, or nothing.
std::optional<std::pair<std::size_t, std::size_t>> slice_positions(std::size_t n,
                                                                   const IndexBound& start,
                                                                   const IndexBound& end) noexcept;

std::optional<std::span<const val::Value>> slice_by_bounds(std::span<const val::Value> list,
                                                           const IndexBound& start,
                                                           const IndexBound& end) noexcept;

// A new Array of copies, or nothing for nothing.
std::optional<val::Value> slice_to_array(std::optional<std::span<const val::Value>> slice);
// A new Set of copies, sorted with the first of equal values kept, or nothing for nothing.
std::optional<val::Value> slice_to_set(std::optional<std::span<const val::Value>> slice);

// The bounds of a range value as positions: each bound value coerced to a 64-bit integer (an
// Int, or a Float or Decimal without fraction), then taken as unsigned, so a negative bound
// selects nothing. A bound that does not coerce fails with the element coercion error naming
// "range<int>".
std::expected<std::pair<IndexBound, IndexBound>, val::CoerceError> range_index_bounds(
    const val::Range& range);

}  // namespace mervik::expr
