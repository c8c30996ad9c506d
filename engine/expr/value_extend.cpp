#include "engine/expr/value_extend.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/expr/value_get.hpp"
#include "engine/expr/value_set.hpp"

namespace mervik::expr {

using val::Array;
using val::Value;

namespace {

// Keeps the first occurrence of every value (by `Value::eq`) in its place, as array::distinct
// does; that built-in is not available to this library, so the step is done here.
Array distinct(Array values) {
  Array out;
  out.reserve(values.size());
  for (auto& v : values) {
    const bool seen =
        std::any_of(out.begin(), out.end(), [&](const Value& o) { return Value::eq(o, v); });
    if (!seen) out.push_back(std::move(v));
  }
  return out;
}

std::expected<Value, Error> extended(Value current, Value operand) {
  if (current.is_none()) {
    if (operand.is_array()) return operand;
    Array one;
    one.push_back(std::move(operand));
    return Value(std::move(one));
  }
  auto* array = current.get_if<Array>();
  if (array == nullptr) return std::unexpected(Error::try_extend(std::string(current.kind_of())));
  if (auto* more = operand.get_if<Array>()) {
    for (auto& v : *more) array->push_back(std::move(v));
  } else {
    array->push_back(std::move(operand));
  }
  return Value(distinct(std::move(*array)));
}

}  // namespace

std::expected<void, Error> extend(Value& target, const PathEnv& env, std::span<const Part> path,
                                  Value operand) {
  // Control signals raised inside the path (RETURN, BREAK, CONTINUE) are not carried by `get`
  // yet; once they are, a RETURN's value counts as read and BREAK/CONTINUE fail here.
  auto current = get(target, env, nullptr, path);
  if (!current) return std::unexpected(std::move(current.error()));
  auto next = extended(std::move(*current), std::move(operand));
  if (!next) return std::unexpected(std::move(next.error()));
  return set(target, env, path, std::move(*next));
}

}  // namespace mervik::expr
