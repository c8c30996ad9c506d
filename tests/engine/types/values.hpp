#pragma once
// Short builders of public values for the tests of this area.

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/types/public_value.hpp"

namespace mervik::types::test {

inline PublicValue I(std::int64_t v) {
  return PublicValue::from_int(v);
}
inline PublicValue F(double v) {
  return PublicValue::from_float(v);
}
inline PublicValue D(std::string_view text) {
  return PublicValue::from_decimal(*Decimal::parse(text));
}
inline PublicValue S(std::string v) {
  return PublicValue(std::move(v));
}
inline PublicValue B(bool v) {
  return PublicValue(v);
}
inline PublicValue arr(std::initializer_list<PublicValue> items) {
  return PublicValue(PublicArray(items));
}
// An array holding only `v`, moved in (an initializer list would copy it).
inline PublicValue wrap(PublicValue v) {
  PublicArray a;
  a.push_back(std::move(v));
  return PublicValue(std::move(a));
}
inline PublicObject object_of(std::initializer_list<std::pair<std::string, PublicValue>> items) {
  PublicObject o;
  for (const auto& [k, v] : items) o.insert(k, v);
  return o;
}
inline PublicValue obj(std::initializer_list<std::pair<std::string, PublicValue>> items) {
  return PublicValue(object_of(items));
}
inline PublicValue set(std::initializer_list<PublicValue> items) {
  return PublicValue(PublicSet::from_values(PublicArray(items)));
}
inline PublicValue rid(std::string table, PublicRecordIdKey key) {
  return PublicValue(PublicRecordId{std::move(table), std::move(key)});
}
inline PublicValue dt(std::int64_t secs, std::uint32_t nanos = 0) {
  return PublicValue(*datetime_from_timestamp(secs, nanos));
}
inline PublicValue range(Bound<PublicValue> start, Bound<PublicValue> end) {
  return PublicValue(PublicRange{std::move(start), std::move(end)});
}
inline Bound<PublicValue> incl(PublicValue v) {
  return Included<PublicValue>{std::move(v)};
}
inline Bound<PublicValue> excl(PublicValue v) {
  return Excluded<PublicValue>{std::move(v)};
}
inline PublicValue geo(PublicGeometry g) {
  return PublicValue(std::move(g));
}
inline PublicValue regex(std::string_view pattern) {
  return PublicValue(*Regex::compile(pattern));
}
inline Uuid uuid_of(std::string_view text) {
  return *parse_uuid_text(text);
}

}  // namespace mervik::types::test
