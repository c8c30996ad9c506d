#include "engine/expr/slice.hpp"

#include <vector>

#include "engine/val/range_int.hpp"

namespace mervik::expr {

std::optional<std::pair<std::size_t, std::size_t>> slice_positions(std::size_t n,
                                                                   const IndexBound& start,
                                                                   const IndexBound& end) noexcept {
  std::uint64_t e = n;
  if (const auto* v = end.value()) {
    if (end.kind() == val::BoundKind::Included) {
      if (*v >= n) return std::nullopt;
      e = *v + 1;
    } else {
      if (*v > n) return std::nullopt;
      e = *v;
    }
  }
  std::uint64_t s = 0;
  if (const auto* v = start.value()) {
    if (start.kind() == val::BoundKind::Included) {
      if (*v > e) return std::nullopt;
      s = *v;
    } else {
      if (*v >= e) return std::nullopt;
      s = *v + 1;
    }
  }
  return std::pair<std::size_t, std::size_t>(static_cast<std::size_t>(s),
                                             static_cast<std::size_t>(e));
}

std::optional<std::span<const val::Value>> slice_by_bounds(std::span<const val::Value> list,
                                                           const IndexBound& start,
                                                           const IndexBound& end) noexcept {
  const auto pos = slice_positions(list.size(), start, end);
  if (!pos) return std::nullopt;
  return list.subspan(pos->first, pos->second - pos->first);
}

std::optional<val::Value> slice_to_array(std::optional<std::span<const val::Value>> slice) {
  if (!slice) return std::nullopt;
  return val::Value(val::Array(slice->begin(), slice->end()));
}

std::optional<val::Value> slice_to_set(std::optional<std::span<const val::Value>> slice) {
  if (!slice) return std::nullopt;
  return val::Value(
      val::VecSet::from_values(std::vector<val::Value>(slice->begin(), slice->end())));
}

namespace {

// Two's complement: a negative bound becomes a position past any end.
IndexBound index_bound(const val::Bound<std::int64_t>& b) {
  const std::int64_t* i = b.value();
  if (i == nullptr) return IndexBound::unbounded();
  const auto pos = static_cast<std::uint64_t>(*i);
  return b.kind() == val::BoundKind::Included ? IndexBound::included(pos)
                                              : IndexBound::excluded(pos);
}

}  // namespace

std::expected<std::pair<IndexBound, IndexBound>, val::CoerceError> range_index_bounds(
    const val::Range& range) {
  auto ints = val::coerce_to_i64_range(range);
  if (!ints) return std::unexpected(std::move(ints.error()));
  return std::pair<IndexBound, IndexBound>(index_bound(ints->start), index_bound(ints->end));
}

}  // namespace mervik::expr
