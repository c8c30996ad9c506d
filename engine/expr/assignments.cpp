#include "engine/expr/assignments.hpp"

#include "common/bug.hpp"
#include "engine/expr/value_decrement.hpp"
#include "engine/expr/value_del.hpp"
#include "engine/expr/value_extend.hpp"
#include "engine/expr/value_increment.hpp"
#include "engine/expr/value_set.hpp"

namespace mervik::expr {

namespace {

std::expected<void, Error> apply_one(val::Value& target, const PathEnv& env,
                                     const ComputedAssignment& a) {
  const std::span<const Part> path(a.path.parts);
  switch (a.op) {
    case SetOperator::Assign:
      if (a.value.is_none()) return del(target, env, path);
      return set(target, env, path, a.value);
    case SetOperator::Increment:
      return increment(target, env, path, a.value);
    case SetOperator::Decrement:
      return decrement(target, env, path, a.value);
    case SetOperator::Extend:
      return extend(target, env, path, a.value);
  }
  quoms::common::bug("BUG: unknown set operator");
}

}  // namespace

std::expected<void, Error> apply_assignments(val::Value& target, const PathEnv& env,
                                             std::span<const ComputedAssignment> assignments) {
  for (const auto& a : assignments) {
    if (auto r = apply_one(target, env, a); !r) return r;
  }
  return {};
}

}  // namespace mervik::expr
