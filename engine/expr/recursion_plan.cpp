#include "engine/expr/recursion_plan.hpp"

namespace mervik::expr {
namespace {

// The part of `parts` that holds the marker: the marker itself (Repeat) or a destructuring with
// a plan. Gives its position, `parts.size()` when there is none, and fills `plan`.
std::size_t find_marker(std::span<const Part> parts, std::optional<RecursionPlan>& plan) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].is<Part::RepeatRecurse>()) {
      plan.emplace(RecursionPlan::Repeat{});
      return i;
    }
    plan = to_recursion_plan(parts[i]);
    if (plan) return i;
  }
  return parts.size();
}

std::optional<RecursionPlan> plan_of_items(const std::vector<DestructurePart>& items) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    std::vector<Part> before;
    std::vector<Part> after;
    std::optional<RecursionPlan> inner;
    if (const auto* a = items[k].get_if<DestructurePart::Aliased>()) {
      const std::size_t at = find_marker(a->path.parts, inner);
      if (!inner) continue;
      const auto first = a->path.parts.begin();
      before.assign(first, first + static_cast<std::ptrdiff_t>(at));
      after.assign(first + static_cast<std::ptrdiff_t>(at) + 1, a->path.parts.end());
    } else if (const auto* d = items[k].get_if<DestructurePart::Destructure>()) {
      inner = plan_of_items(d->items);
      if (!inner) continue;
      before.push_back(Part::field(d->name.view()));
    } else {
      continue;
    }
    std::vector<DestructurePart> fields;
    fields.reserve(items.size() - 1);
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (j != k) fields.push_back(items[j]);
    }
    return RecursionPlan(
        RecursionPlan::Destructure{std::move(fields), std::move(before), std::move(after),
                                   val::Box<RecursionPlan>(std::move(*inner)), items[k].field()});
  }
  return std::nullopt;
}

}  // namespace

std::optional<RecursionPlan> to_recursion_plan(const Part& part) {
  const auto* d = part.get_if<Part::Destructure>();
  if (d == nullptr) return std::nullopt;
  return plan_of_items(d->items);
}

std::optional<FoundPlan> find_recursion_plan(std::span<const Part> parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (auto plan = to_recursion_plan(parts[i])) return FoundPlan{i, std::move(*plan)};
  }
  return std::nullopt;
}

}  // namespace mervik::expr
