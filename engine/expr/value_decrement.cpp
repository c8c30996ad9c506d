#include "engine/expr/value_decrement.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/expr/value_get.hpp"
#include "engine/expr/value_set.hpp"
#include "engine/val/number_arith.hpp"
#include "engine/val/value_sub.hpp"

namespace mervik::expr {

using val::Array;
using val::Value;
using val::VecSet;

namespace {

// The new value, or nothing when nothing is to be written.
std::expected<std::optional<Value>, Error> decremented(Value current, Value operand) {
  if (current.is_none()) {
    const auto* n = operand.get_if<val::Number>();
    if (n == nullptr) return std::nullopt;
    auto r = val::try_sub(val::Number::from_int(0), *n);
    if (!r) return std::unexpected(std::move(r.error()));
    return Value(std::move(*r));
  }
  if (auto* array = current.get_if<Array>()) {
    if (const auto* gone = operand.get_if<Array>()) {
      std::erase_if(*array, [&](const Value& v) {
        return std::any_of(gone->begin(), gone->end(),
                           [&](const Value& g) { return Value::eq(v, g); });
      });
    } else if (const auto* set = operand.get_if<VecSet>()) {
      std::erase_if(*array, [&](const Value& v) { return set->contains(v); });
    } else {
      std::erase_if(*array, [&](const Value& v) { return Value::eq(v, operand); });
    }
    return std::optional<Value>(std::move(current));
  }
  if (auto* set = current.get_if<VecSet>()) {
    if (const auto* gone = operand.get_if<Array>()) {
      for (const auto& v : *gone) set->remove(v);
    } else if (const auto* other = operand.get_if<VecSet>()) {
      for (const auto& v : *other) set->remove(v);
    } else {
      set->remove(operand);
    }
    return std::optional<Value>(std::move(current));
  }
  auto r = val::try_sub(std::move(current), std::move(operand));
  if (!r) return std::unexpected(std::move(r.error()));
  return std::optional<Value>(std::move(*r));
}

}  // namespace

std::expected<void, Error> decrement(Value& target, const PathEnv& env, std::span<const Part> path,
                                     Value operand) {
  // Control signals raised inside the path (RETURN, BREAK, CONTINUE) are not carried by `get`
  // yet; once they are, a RETURN's value counts as read and BREAK/CONTINUE fail here.
  auto current = get(target, env, nullptr, path);
  if (!current) return std::unexpected(std::move(current.error()));
  auto next = decremented(std::move(*current), std::move(operand));
  if (!next) return std::unexpected(std::move(next.error()));
  if (!next->has_value()) return {};
  return set(target, env, path, std::move(**next));
}

}  // namespace mervik::expr
