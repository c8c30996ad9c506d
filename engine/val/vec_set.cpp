#include "engine/val/vec_set.hpp"

#include <algorithm>

#include "engine/val/value.hpp"

namespace mervik::val {

VecSet VecSet::from_values(std::vector<Value> values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const Value& a, const Value& b) { return Value::total_cmp(a, b) < 0; });
  VecSet set;
  set.elements_.reserve(values.size());
  for (Value& v : values) {
    if (set.elements_.empty() || Value::total_cmp(set.elements_.back(), v) != 0) {
      set.elements_.push_back(std::move(v));
    }
  }
  return set;
}

std::optional<VecSet> VecSet::from_sorted(std::vector<Value> values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!(Value::total_cmp(values[i - 1], values[i]) < 0)) return std::nullopt;
  }
  VecSet set;
  set.elements_ = std::move(values);
  return set;
}

VecSet::Search VecSet::search(const Value& value) const noexcept {
  const std::size_t n = elements_.size();
  if (n <= kLinearSearchMax) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto o = Value::total_cmp(elements_[i], value);
      if (o == 0) return {true, i};
      if (o > 0) return {false, i};
    }
    return {false, n};
  }
  std::size_t base = 0;
  std::size_t size = n;
  while (size > 1) {
    const std::size_t half = size / 2;
    if (!(Value::total_cmp(elements_[base + half], value) > 0)) base += half;
    size -= half;
  }
  const auto o = Value::total_cmp(elements_[base], value);
  if (o == 0) return {true, base};
  if (o < 0) return {false, base + 1};
  return {false, base};
}

bool VecSet::insert(Value value) {
  const Search s = search(value);
  if (s.found) return false;
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(s.index), std::move(value));
  return true;
}

bool VecSet::remove(const Value& value) {
  const Search s = search(value);
  if (!s.found) return false;
  elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(s.index));
  return true;
}

VecSet VecSet::flatten(VecSet set) {
  VecSet out;
  for (Value& v : set.elements_) {
    if (Array* a = v.get_if<Array>()) {
      for (Value& e : *a) out.insert(std::move(e));
    } else if (VecSet* s = v.get_if<VecSet>()) {
      for (Value& e : s->elements_) out.insert(std::move(e));
    } else {
      out.insert(std::move(v));
    }
  }
  return out;
}

}  // namespace mervik::val
