#pragma once
// Range: the payload of a Range value: a start and an end bound over values. Ordered by start
// bound, then end bound; bounds by kind (Unbounded < Included < Excluded), then by their values
// with the value order (Incomparable counting as Equal).

#include <compare>

#include "engine/val/bound.hpp"
#include "engine/val/ordering.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

class Range {
 public:
  Bound<Value> start;
  Bound<Value> end;

  Range() = default;
  Range(Bound<Value> s, Bound<Value> e) : start(std::move(s)), end(std::move(e)) {}

  static bool eq(const Range& a, const Range& b) noexcept;
  static Ordering cmp(const Range& a, const Range& b) noexcept;
  static std::weak_ordering total_cmp(const Range& a, const Range& b) noexcept;

  // "1..5", "1..=5", "1>..5", "1..", "..5", "..".
  void fmt_sql(std::string& out, QueryTextFormat format = {}) const;
};

}  // namespace mervik::val
