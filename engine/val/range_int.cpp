#include "engine/val/range_int.hpp"

#include <utility>

namespace mervik::val {
namespace {

std::expected<Bound<std::int64_t>, CoerceError> int_bound(Bound<Value> b) {
  if (b.is_unbounded()) return Bound<std::int64_t>::unbounded();
  const BoundKind kind = b.kind();
  auto i = std::move(*b.value()).coerce_to_i64();
  if (!i) {
    return std::unexpected(CoerceError(CoerceError::ElementOf{
        Box<CoerceError>(std::move(i.error())), "range<int>", ElementPosition()}));
  }
  return kind == BoundKind::Included ? Bound<std::int64_t>::included(*i)
                                     : Bound<std::int64_t>::excluded(*i);
}

}  // namespace

std::expected<IntRange, CoerceError> coerce_to_i64_range(Range range) {
  auto start = int_bound(std::move(range.start));
  if (!start) return std::unexpected(std::move(start.error()));
  auto end = int_bound(std::move(range.end));
  if (!end) return std::unexpected(std::move(end.error()));
  return IntRange{*start, *end};
}

}  // namespace mervik::val
