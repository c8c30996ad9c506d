#include "engine/expr/recursion.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "engine/expr/element_walk.hpp"
#include "engine/expr/value_get.hpp"

namespace mervik::expr {

using val::Value;

bool is_final_value(const Value& v) noexcept {
  if (v.is_nullish()) return true;
  const auto* a = v.get_if<val::Array>();
  if (a == nullptr) return false;
  for (const Value& e : *a) {
    if (!e.is_nullish()) return false;
  }
  return true;
}

Value final_value_for(const Value& v) {
  if (v.is_null()) return val::Null{};
  if (v.is_array()) return Value(val::Array{});
  return Value();
}

Value clean_step_result(Value v) {
  auto* a = v.get_if<val::Array>();
  if (a == nullptr) return v;
  val::Array out;
  out.reserve(a->size());
  for (Value& e : *a) {
    if (is_final_value(e)) continue;
    if (auto* inner = e.get_if<val::Array>()) {
      for (Value& x : *inner) out.push_back(std::move(x));
    } else {
      out.push_back(std::move(e));
    }
  }
  return Value(std::move(out));
}

namespace {

using Path = std::span<const Part>;
using Result = std::expected<Value, Error>;

Error limit_exceeded(std::uint32_t limit) {
  return Error(ErrorKind::IdiomRecursionLimitExceeded, {std::uint64_t{limit}});
}

// Adds a value (each element of an array) to the collected results unless already there.
void collect(std::vector<Value>& collected, const Value& v) {
  auto add = [&](const Value& x) {
    for (const Value& c : collected) {
      if (Value::eq(c, x)) return;
    }
    collected.push_back(x);
  };
  if (const auto* a = v.get_if<val::Array>()) {
    for (const Value& e : *a) add(e);
  } else {
    add(v);
  }
}

// The elements of an array, or the value alone.
std::span<const Value> elements_or_self(const Value& v) {
  if (const auto* a = v.get_if<val::Array>()) return *a;
  return std::span<const Value>(&v, 1);
}

class Recursion {
 public:
  Recursion(const PathEnv& env, const CurrentDocument* doc, std::uint32_t depth)
      : env_(env), doc_(doc), depth_(depth) {}

  Result run(const RecursionArgs& args) const;

 private:
  Result get(const Value& v, Path path) const { return expr::get(v, env_, doc_, path, depth_ + 1); }
  Result step(const RecurseInstruction& instruction, const RecursionArgs& args,
              std::vector<Value>& collected) const;
  Result extend_paths(const RecursionArgs& args, std::vector<Value>& collected, bool inclusive,
                      const Value* target) const;
  Result apply(const RecursionPlan& plan, const RecursionArgs& args) const;
  Result apply_one(const RecursionPlan& plan, const RecursionArgs& args) const;

  const PathEnv& env_;
  const CurrentDocument* doc_;
  std::uint32_t depth_;
};

Result Recursion::run(const RecursionArgs& args) const {
  if (depth_ > kMaxPathNesting) return std::unexpected(Error::computation_depth_exceeded());
  const std::uint32_t limit = env_.limits.idiom_recursion_limit;
  std::uint32_t count = args.iterated;
  Value current = *args.current;
  std::vector<Value> collected;
  if (args.plan != nullptr) {
    if (is_final_value(current)) return final_value_for(current);
    if (args.max && count >= *args.max) return current;
    if (!args.max && count >= limit) return std::unexpected(limit_exceeded(limit));
  }
  while (true) {
    ++count;
    RecursionArgs at = args;
    at.current = &current;
    at.iterated = count;
    Result stepped = args.instruction != nullptr ? step(*args.instruction, at, collected)
                                                 : get(current, args.path);
    if (!stepped) return stepped;
    Value next = std::move(*stepped);
    if (args.plan != nullptr) {
      RecursionArgs planned = at;
      planned.current = &next;
      auto r = apply(*args.plan, planned);
      if (!r) return r;
      next = std::move(*r);
    }
    if (args.instruction == nullptr) next = clean_step_result(std::move(next));
    if (is_final_value(next) || Value::eq(next, current)) {
      if (args.instruction != nullptr) {
        return count >= args.min ? Value(std::move(collected)) : Value(val::Array{});
      }
      return count <= args.min ? final_value_for(next) : current;
    }
    current = std::move(next);
    if (args.max && count >= *args.max) {
      return args.instruction != nullptr ? Value(std::move(collected)) : current;
    }
    if (!args.max && count >= limit) return std::unexpected(limit_exceeded(limit));
    // A planned recursion runs one level per call; deeper levels go through the plan.
    if (args.plan != nullptr) return current;
  }
}

Result Recursion::step(const RecurseInstruction& instruction, const RecursionArgs& args,
                       std::vector<Value>& collected) const {
  if (const auto* c = instruction.get_if<RecurseInstruction::Collect>()) {
    if (args.iterated == 1 && c->inclusive) collect(collected, *args.current);
    auto r = get(*args.current, args.path);
    if (!r) return r;
    Value result = clean_step_result(std::move(*r));
    if (args.iterated >= args.min) collect(collected, result);
    return result;
  }
  if (const auto* p = instruction.get_if<RecurseInstruction::Path>()) {
    return extend_paths(args, collected, p->inclusive, nullptr);
  }
  const auto* s = instruction.get_if<RecurseInstruction::Shortest>();
  // The target is evaluated anew in every iteration.
  const val::Number* n = s->expects->number_literal();
  auto target =
      n != nullptr ? Result(Value(*n)) : env_.services.compute(*s->expects, doc_, nullptr);
  if (!target) return target;
  auto id = std::move(*target).coerce_to_record_id();
  if (!id) return std::unexpected(Error::coerce(std::move(id.error())));
  const Value target_value(std::move(*id));
  return extend_paths(args, collected, s->inclusive, &target_value);
}

Result Recursion::extend_paths(const RecursionArgs& args, std::vector<Value>& collected,
                               bool inclusive, const Value* target) const {
  val::Array open;
  for (const Value& path : elements_or_self(*args.current)) {
    const std::span<const Value> nodes = elements_or_self(path);
    if (nodes.empty()) continue;
    auto next = get(nodes.back(), args.path);
    if (!next) return next;
    if (is_final_value(*next) || Value::eq(*next, nodes.back())) {
      if (target == nullptr && (args.iterated > 1 || inclusive) && args.iterated >= args.min) {
        collected.emplace_back(val::Array(nodes.begin(), nodes.end()));
      }
      continue;
    }
    const bool at_max = args.max && args.iterated >= *args.max;
    for (const Value& step : elements_or_self(*next)) {
      val::Array extended;
      if (!(args.iterated == 1 && !inclusive)) extended.assign(nodes.begin(), nodes.end());
      extended.push_back(step);
      if (target != nullptr && Value::eq(step, *target)) {
        for (Value& node : extended) collected.push_back(std::move(node));
        return Value();
      }
      if (at_max) {
        collected.emplace_back(std::move(extended));
      } else {
        open.emplace_back(std::move(extended));
      }
    }
  }
  return Value(std::move(open));
}

Result Recursion::apply(const RecursionPlan& plan, const RecursionArgs& args) const {
  const auto* elems = args.current->get_if<val::Array>();
  if (elems == nullptr) return apply_one(plan, args);
  auto results = join_bounded(elems->size(), env_.limits.max_concurrent_tasks, [&](std::size_t i) {
    RecursionArgs one = args;
    one.current = &(*elems)[i];
    return apply_one(plan, one);
  });
  if (!results) return std::unexpected(std::move(results.error()));
  return Value(std::move(*results));
}

Result Recursion::apply_one(const RecursionPlan& plan, const RecursionArgs& args) const {
  // Each level of a planned recursion is one level deeper.
  if (plan.get_if<RecursionPlan::Repeat>() != nullptr) {
    return Recursion(env_, doc_, depth_ + 1).run(args);
  }
  const auto& d = *plan.get_if<RecursionPlan::Destructure>();
  auto inner_start = get(*args.current, d.before);
  if (!inner_start) return inner_start;
  RecursionArgs inner = args;
  inner.current = &*inner_start;
  auto inner_result = apply(*d.plan, inner);
  if (!inner_result) return inner_result;
  auto entry = get(*inner_result, d.after);
  if (!entry) return entry;
  Value entry_value = clean_step_result(std::move(*entry));
  if (args.iterated < args.min && is_final_value(entry_value)) return Value();
  const Part others(Part::Destructure{d.fields});
  auto object = get(*args.current, Path(&others, 1));
  if (!object) return object;
  if (object->is_none()) return Value();
  auto* o = object->get_if<val::Object>();
  if (o == nullptr) {
    return std::unexpected(Error::unreachable(
        fmt::format("engine/expr/recursion.cpp:{}: Expected an object or none, found {}.", __LINE__,
                    object->kind_of())));
  }
  o->insert(d.field, std::move(entry_value));
  return object;
}

}  // namespace

std::expected<Value, Error> run_recursion(const PathEnv& env, const CurrentDocument* doc,
                                          const RecursionArgs& args, std::uint32_t depth) {
  return Recursion(env, doc, depth).run(args);
}

}  // namespace mervik::expr
