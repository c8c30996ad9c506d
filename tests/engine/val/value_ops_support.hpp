#pragma once
// Small builders of values and kinds for the value-operation tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/val/kind.hpp"
#include "engine/val/value.hpp"

namespace mervik::val::test {

inline Value I(std::int64_t i) {
  return Value::from_int(i);
}
inline Value F(double f) {
  return Value::from_float(f);
}
inline Value D(std::string_view t) {
  return Value::from_decimal(Decimal::parse(t).value());
}
inline Value S(std::string_view s) {
  return Value::from_string(s);
}
inline Value A(std::vector<Value> v) {
  return Value(Array(std::move(v)));
}
inline Value SetOf(std::vector<Value> v) {
  return Value(VecSet::from_values(std::move(v)));
}
inline Value O(std::vector<std::pair<std::string_view, Value>> entries) {
  Object o;
  for (auto& [k, v] : entries) o.insert(Strand(k), std::move(v));
  return Value(std::move(o));
}
inline Value Dt(std::string_view rfc3339) {
  return Value(*Datetime::parse_rfc3339(rfc3339));
}
inline Value Dur(std::uint64_t secs, std::uint32_t nanos = 0) {
  return Value(Duration{secs, nanos});
}
inline Value R(Bound<Value> s, Bound<Value> e) {
  return Value(Range(std::move(s), std::move(e)));
}

inline Kind K(Kind k) {
  return k;
}
inline Kind KArray(Kind e, std::optional<std::uint64_t> n = {}) {
  return Kind::array_of(std::move(e), n);
}
inline Kind KSet(Kind e, std::optional<std::uint64_t> n = {}) {
  return Kind::set_of(std::move(e), n);
}
inline Kind KEither(std::vector<Kind> ks) {
  return Kind(Kind::Either{std::move(ks)});
}

}  // namespace mervik::val::test
