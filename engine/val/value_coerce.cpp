// The coercions of a value to the payload of its own kind.
#include <cmath>

#include "engine/val/coerce_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

std::unexpected<CoerceError> invalid(Value&& v, const char* into) {
  return std::unexpected(CoerceError::invalid_kind(std::move(v), into));
}

// Takes the payload of variant T out of `v`, or fails naming `into`.
template <typename T>
std::expected<T, CoerceError> take(Value&& v, const char* into) {
  if (T* p = v.get_if<T>()) return std::move(*p);
  return invalid(std::move(v), into);
}

}  // namespace

std::expected<std::int64_t, CoerceError> Value::coerce_to_i64() && {
  if (const Number* n = get_if<Number>()) {
    if (const auto* i = n->as_int()) return *i;
    if (const auto* f = n->as_float()) {
      const double x = *f;
      if (std::isfinite(x) && x - std::trunc(x) == 0.0) {
        if (x >= 9223372036854775808.0) return INT64_MAX;
        if (x <= -9223372036854775808.0) return INT64_MIN;
        return static_cast<std::int64_t>(x);
      }
    } else if (const auto* d = n->as_decimal()) {
      if (auto i = d->to_i64()) return *i;
    }
  }
  return invalid(std::move(*this), "int");
}

std::expected<double, CoerceError> Value::coerce_to_f64() && {
  if (const Number* n = get_if<Number>()) return n->to_f64();
  return invalid(std::move(*this), "float");
}

std::expected<Number, CoerceError> Value::coerce_to_number() && {
  return take<Number>(std::move(*this), "number");
}
std::expected<bool, CoerceError> Value::coerce_to_bool() && {
  return take<bool>(std::move(*this), "bool");
}
std::expected<Strand, CoerceError> Value::coerce_to_string() && {
  return take<Strand>(std::move(*this), "string");
}
std::expected<Duration, CoerceError> Value::coerce_to_duration() && {
  return take<Duration>(std::move(*this), "duration");
}
std::expected<Datetime, CoerceError> Value::coerce_to_datetime() && {
  return take<Datetime>(std::move(*this), "datetime");
}
std::expected<Uuid, CoerceError> Value::coerce_to_uuid() && {
  return take<Uuid>(std::move(*this), "uuid");
}
std::expected<Array, CoerceError> Value::coerce_to_array() && {
  return take<Array>(std::move(*this), "array");
}
std::expected<VecSet, CoerceError> Value::coerce_to_set() && {
  return take<VecSet>(std::move(*this), "set");
}
std::expected<Object, CoerceError> Value::coerce_to_object() && {
  return take<Object>(std::move(*this), "object");
}
std::expected<Geometry, CoerceError> Value::coerce_to_geometry() && {
  return take<Geometry>(std::move(*this), "geometry");
}
std::expected<RecordId, CoerceError> Value::coerce_to_record_id() && {
  return take<RecordId>(std::move(*this), "record");
}
std::expected<File, CoerceError> Value::coerce_to_file() && {
  return take<File>(std::move(*this), "file");
}
std::expected<Closure, CoerceError> Value::coerce_to_closure() && {
  return take<Closure>(std::move(*this), "function");
}

Value* CoerceError::from() noexcept {
  CoerceError* e = this;
  while (auto* el = std::get_if<ElementOf>(&e->v_)) e = el->inner.get();
  auto* k = std::get_if<InvalidKind>(&e->v_);
  return k ? &k->from : nullptr;
}

}  // namespace mervik::val
