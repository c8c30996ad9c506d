#pragma once
// VecSet: the payload of a Set value: distinct values kept strictly ascending under the value
// order `Value::total_cmp` (the strict weak form of `Value::cmp`).
//
// Searches scan linearly up to 64 elements and bisect from 65 on (a fixed number of rounds);
// both give the same answer. Elements cannot be changed in place (that would break the order).
// Nothing here fails.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/val/value_fwd.hpp"

namespace mervik::val {

class VecSet {
 public:
  static constexpr std::size_t kLinearSearchMax = 64;

  struct Search {
    bool found = false;
    std::size_t index = 0;  // the element's index when found, else the insertion index
  };

  VecSet() = default;
  // Sorts `values` stably and keeps the first of every run of equal values.
  static VecSet from_values(std::vector<Value> values);
  // Takes values already strictly ascending; nothing when they are not.
  static std::optional<VecSet> from_sorted(std::vector<Value> values);

  std::size_t size() const noexcept { return elements_.size(); }
  bool empty() const noexcept { return elements_.empty(); }
  void clear() noexcept { elements_.clear(); }
  using const_iterator = std::vector<Value>::const_iterator;
  const Value& operator[](std::size_t i) const noexcept { return elements_[i]; }
  const_iterator begin() const noexcept { return elements_.begin(); }
  const_iterator end() const noexcept { return elements_.end(); }
  const std::vector<Value>& elements() const noexcept { return elements_; }
  // Gives the elements up, in ascending order; the set is left empty.
  std::vector<Value> into_values() && { return std::move(elements_); }

  Search search(const Value& value) const noexcept;
  bool contains(const Value& value) const noexcept { return search(value).found; }
  // Inserts at the value's place; drops it when an equal element is present. True if inserted.
  bool insert(Value value);
  // Removes the element equal to `value`, if any. True if one was removed.
  bool remove(const Value& value);

  // One level of flattening (the body of set::flatten): array and set elements contribute their
  // elements, any other element itself, all through `insert`.
  static VecSet flatten(VecSet set);

 private:
  friend class ValueWalk;
  std::vector<Value> elements_;
};

}  // namespace mervik::val
