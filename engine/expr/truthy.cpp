#include "engine/expr/truthy.hpp"

namespace mervik::expr {

bool is_truthy(const val::Value& v) noexcept {
  using I = val::Value::Index;
  switch (v.index()) {
    case I::Bool:
      return *v.get_if<bool>();
    case I::Number:
      return !v.get_if<val::Number>()->is_zero();
    case I::Duration:
      return !v.get_if<val::Duration>()->is_zero();
    case I::String:
      return !v.get_if<val::Strand>()->empty();
    case I::Array:
      return !v.get_if<val::Array>()->empty();
    case I::Set:
      return !v.get_if<val::VecSet>()->empty();
    case I::Object:
      return !v.get_if<val::Object>()->empty();
    case I::Bytes:
      return !v.get_if<val::Bytes>()->empty();
    case I::Datetime:
    case I::Uuid:
    case I::Geometry:
    case I::RecordId:
      return true;
    default:
      return false;
  }
}

}  // namespace mervik::expr
