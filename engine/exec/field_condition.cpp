#include "engine/exec/field_condition.hpp"

#include <algorithm>
#include <iterator>

namespace mervik::exec {

void flatten_conjunction(ConditionTree tree, std::vector<FieldCondition>& out) {
  // Pending trees, the next one last.
  std::vector<ConditionTree> pending;
  pending.push_back(std::move(tree));
  while (!pending.empty()) {
    ConditionTree t = std::move(pending.back());
    pending.pop_back();
    if (auto* c = std::get_if<FieldCondition>(&t.node)) {
      out.push_back(std::move(*c));
      continue;
    }
    auto& children = std::get<ConditionTree::And>(t.node).children;
    std::move(children.rbegin(), children.rend(), std::back_inserter(pending));
  }
}

}  // namespace mervik::exec
