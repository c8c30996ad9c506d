#include "engine/val/value_sub.hpp"

#include <algorithm>
#include <utility>

#include "engine/val/datetime_arith.hpp"
#include "engine/val/number_arith.hpp"

namespace mervik::val {

std::expected<Value, Error> try_sub(Value a, Value b) {
  using I = Value::Index;
  const I ka = a.index();
  const I kb = b.index();
  if (ka == I::Number && kb == I::Number) {
    auto r = try_sub(*a.get_if<Number>(), *b.get_if<Number>());
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::Duration && kb == I::Duration) {
    const Duration& x = *a.get_if<Duration>();
    const Duration& y = *b.get_if<Duration>();
    if (auto r = x.checked_sub(y)) return Value(*r);
    return std::unexpected(
        Error::arithmetic_negative_overflow(x.to_string() + " - " + y.to_string()));
  }
  if ((ka == I::Duration && kb == I::Datetime) || (ka == I::Datetime && kb == I::Duration)) {
    const Duration& d = ka == I::Duration ? *a.get_if<Duration>() : *b.get_if<Duration>();
    const Datetime& dt = ka == I::Datetime ? *a.get_if<Datetime>() : *b.get_if<Datetime>();
    auto r = try_sub_duration(d, dt);
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::Datetime && kb == I::Datetime) {
    auto r = try_sub_datetime(*a.get_if<Datetime>(), *b.get_if<Datetime>());
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(*r);
  }
  if (ka == I::Array && kb == I::Array) {
    Array& left = *a.get_if<Array>();
    const Array& right = *b.get_if<Array>();
    std::erase_if(left, [&right](const Value& v) {
      return std::any_of(right.begin(), right.end(), [&v](const Value& r) { return r == v; });
    });
    return a;
  }
  if (ka == I::Array && kb == I::Set) {
    Array& left = *a.get_if<Array>();
    const VecSet& right = *b.get_if<VecSet>();
    std::erase_if(left, [&right](const Value& v) { return right.contains(v); });
    return a;
  }
  if (ka == I::Set && (kb == I::Array || kb == I::Set)) {
    VecSet& left = *a.get_if<VecSet>();
    if (kb == I::Array) {
      for (const Value& v : *b.get_if<Array>()) left.remove(v);
    } else {
      for (const Value& v : *b.get_if<VecSet>()) left.remove(v);
    }
    return a;
  }
  return std::unexpected(Error::try_sub(std::string(a.kind_of()), std::string(b.kind_of())));
}

}  // namespace mervik::val
