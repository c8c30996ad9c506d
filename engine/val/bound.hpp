#pragma once
// Bound<T>: one end of a range: Included (a value), Excluded (a value) or Unbounded, in this
// order (the order of the stored form). Bound kinds order Unbounded < Included < Excluded for
// start and end bounds alike.

#include <cstdint>
#include <optional>
#include <utility>

namespace mervik::val {

enum class BoundKind : std::uint8_t { Included, Excluded, Unbounded };

// Rank of a bound kind in range ordering: Unbounded, Included, Excluded.
constexpr int bound_kind_rank(BoundKind k) noexcept {
  switch (k) {
    case BoundKind::Unbounded:
      return 0;
    case BoundKind::Included:
      return 1;
    case BoundKind::Excluded:
      return 2;
  }
  return 0;
}

template <typename T>
class Bound {
 public:
  Bound() = default;  // Unbounded
  static Bound included(T v) { return Bound(BoundKind::Included, std::move(v)); }
  static Bound excluded(T v) { return Bound(BoundKind::Excluded, std::move(v)); }
  static Bound unbounded() { return Bound(); }

  BoundKind kind() const noexcept { return kind_; }
  bool is_unbounded() const noexcept { return kind_ == BoundKind::Unbounded; }
  // The bound's value; null when unbounded.
  const T* value() const noexcept { return value_ ? &*value_ : nullptr; }
  T* value() noexcept { return value_ ? &*value_ : nullptr; }

 private:
  Bound(BoundKind k, T v) : kind_(k), value_(std::move(v)) {}
  BoundKind kind_ = BoundKind::Unbounded;
  std::optional<T> value_;
};

}  // namespace mervik::val
