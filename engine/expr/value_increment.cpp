#include "engine/expr/value_increment.hpp"

#include <utility>

#include "engine/expr/value_get.hpp"
#include "engine/expr/value_set.hpp"
#include "engine/val/number_arith.hpp"
#include "engine/val/value_add.hpp"

namespace mervik::expr {

using val::Array;
using val::Value;
using val::VecSet;

namespace {

std::expected<Value, Error> incremented(Value current, Value operand) {
  if (current.is_none()) {
    if (const auto* n = operand.get_if<val::Number>())
      return Value(val::add(val::Number::from_int(0), *n));
    if (operand.get_if<val::Duration>() != nullptr || operand.is_array() || operand.is_set())
      return operand;
    Array one;
    one.push_back(std::move(operand));
    return Value(std::move(one));
  }
  if (auto* array = current.get_if<Array>()) {
    if (auto* more = operand.get_if<Array>()) {
      for (auto& v : *more) array->push_back(std::move(v));
    } else if (auto* set = operand.get_if<VecSet>()) {
      for (auto& v : std::move(*set).into_values()) array->push_back(std::move(v));
    } else {
      array->push_back(std::move(operand));
    }
    return current;
  }
  if (auto* set = current.get_if<VecSet>()) {
    if (auto* more = operand.get_if<Array>()) {
      for (auto& v : *more) set->insert(std::move(v));
    } else if (auto* other = operand.get_if<VecSet>()) {
      for (auto& v : std::move(*other).into_values()) set->insert(std::move(v));
    } else {
      set->insert(std::move(operand));
    }
    return current;
  }
  return val::try_add(std::move(current), std::move(operand));
}

}  // namespace

std::expected<void, Error> increment(Value& target, const PathEnv& env, std::span<const Part> path,
                                     Value operand) {
  // Control signals raised inside the path (RETURN, BREAK, CONTINUE) are not carried by `get`
  // yet; once they are, a RETURN's value counts as read and BREAK/CONTINUE fail here.
  auto current = get(target, env, nullptr, path);
  if (!current) return std::unexpected(std::move(current.error()));
  auto next = incremented(std::move(*current), std::move(operand));
  if (!next) return std::unexpected(std::move(next.error()));
  return set(target, env, path, std::move(*next));
}

}  // namespace mervik::expr
