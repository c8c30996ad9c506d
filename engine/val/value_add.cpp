#include "engine/val/value_add.hpp"

#include <utility>

#include "engine/val/datetime_arith.hpp"
#include "engine/val/number_arith.hpp"

namespace mervik::val {

std::expected<Value, Error> try_add(Value a, Value b) {
  using I = Value::Index;
  const I ka = a.index();
  const I kb = b.index();
  if (ka == I::Number && kb == I::Number) {
    auto r = try_add(*a.get_if<Number>(), *b.get_if<Number>());
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::String && kb == I::String) {
    std::string s = a.get_if<Strand>()->to_string();
    s.append(b.get_if<Strand>()->view());
    return Value(Strand::from_string(std::move(s)));
  }
  if (ka == I::Duration && kb == I::Duration) {
    const Duration& x = *a.get_if<Duration>();
    const Duration& y = *b.get_if<Duration>();
    if (auto r = x.checked_add(y)) return Value(*r);
    return std::unexpected(Error::arithmetic_overflow(x.to_string() + " + " + y.to_string()));
  }
  if (ka == I::Duration && kb == I::Datetime) {
    auto r = try_add_duration(*a.get_if<Duration>(), *b.get_if<Datetime>());
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::Datetime && kb == I::Duration) {
    auto r = try_add_duration(*b.get_if<Duration>(), *a.get_if<Datetime>());
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::Array && (kb == I::Array || kb == I::Set)) {
    Array& left = *a.get_if<Array>();
    std::vector<Value> right = kb == I::Array ? std::move(*b.get_if<Array>())
                                              : std::move(*b.get_if<VecSet>()).into_values();
    left.reserve(left.size() + right.size());
    for (Value& v : right) left.push_back(std::move(v));
    return a;
  }
  if (ka == I::Set && (kb == I::Array || kb == I::Set)) {
    VecSet& left = *a.get_if<VecSet>();
    std::vector<Value> right = kb == I::Array ? std::move(*b.get_if<Array>())
                                              : std::move(*b.get_if<VecSet>()).into_values();
    for (Value& v : right) left.insert(std::move(v));
    return a;
  }
  if (ka == I::Object && kb == I::Object) {
    Object& left = *a.get_if<Object>();
    for (auto& [key, value] : *b.get_if<Object>()) left.insert(std::move(key), std::move(value));
    return a;
  }
  return std::unexpected(Error::try_add(std::string(a.kind_of()), std::string(b.kind_of())));
}

}  // namespace mervik::val
