#include "engine/exec/index_access_conditions.hpp"

namespace mervik::exec {

namespace {

using Kind = BinaryOperator::Kind;

// Operands of a chain of `op`, left to right.
void chain_operands(const ConditionNode& expr, Kind op, std::vector<const ConditionNode*>& out) {
  std::vector<const ConditionNode*> pending{&expr};  // the next one last
  while (!pending.empty()) {
    const ConditionNode* e = pending.back();
    pending.pop_back();
    const auto b = e->as_binary();
    if (b && b->op == op) {
      pending.push_back(b->right);
      pending.push_back(b->left);
    } else {
      out.push_back(e);
    }
  }
}

// The elements of a constant array literal.
std::optional<std::vector<val::Value>> literal_list(const ConditionNode& e) {
  if (!e.is_literal()) return std::nullopt;
  auto v = e.literal_value();
  if (!v) return std::nullopt;
  auto* array = v->get_if<val::Array>();
  if (!array) return std::nullopt;
  return std::move(*array);
}

// Walks AND chains and non-negating prefixes in order; `accept` collects from a binary node.
template <class Accept>
void collect(const ConditionNode& expr, std::vector<CollectedCondition>& out, Accept&& accept) {
  std::vector<const ConditionNode*> pending{&expr};
  while (!pending.empty()) {
    const ConditionNode* e = pending.back();
    pending.pop_back();
    while (const auto p = e->as_prefix()) {
      if (p->negation) break;
      e = p->operand;
    }
    if (e->as_prefix()) continue;  // a negation ends this branch
    const auto b = e->as_binary();
    if (!b) continue;
    if (b->op == Kind::And) {
      pending.push_back(b->right);
      pending.push_back(b->left);
      continue;
    }
    accept(*b, out);
  }
}

void accept_field_list(const ConditionNode& field, const ConditionNode& list,
                       std::vector<CollectedCondition>& out) {
  const expr::Idiom* idiom = field.as_idiom();
  if (!idiom) return;
  auto values = literal_list(list);
  if (!values) return;
  out.push_back(CollectedCondition{*idiom, std::move(*values)});
}

}  // namespace

void conjuncts(const ConditionNode& expr, std::vector<const ConditionNode*>& out) {
  chain_operands(expr, Kind::And, out);
}

void disjuncts(const ConditionNode& expr, std::vector<const ConditionNode*>& out) {
  chain_operands(expr, Kind::Or, out);
}

bool contains_nearest_neighbor(const ConditionNode& expr) {
  std::vector<const ConditionNode*> pending{&expr};
  while (!pending.empty()) {
    const ConditionNode* e = pending.back();
    pending.pop_back();
    if (const auto b = e->as_binary()) {
      if (b->op == Kind::NearestNeighbor) return true;
      pending.push_back(b->right);
      pending.push_back(b->left);
    } else if (const auto p = e->as_prefix()) {
      pending.push_back(p->operand);
    }
  }
  return false;
}

void collect_inside_conditions(const ConditionNode& expr, std::vector<CollectedCondition>& out) {
  collect(expr, out, [](const ConditionNode::Binary& b, std::vector<CollectedCondition>& o) {
    if (b.op == Kind::Inside) accept_field_list(*b.left, *b.right, o);
  });
}

void collect_contains_conditions(const ConditionNode& expr, std::vector<CollectedCondition>& out) {
  collect(expr, out, [](const ConditionNode::Binary& b, std::vector<CollectedCondition>& o) {
    if (b.op == Kind::ContainAll || b.op == Kind::ContainAny) {
      accept_field_list(*b.left, *b.right, o);
    } else if (b.op == Kind::AllInside || b.op == Kind::AnyInside) {
      accept_field_list(*b.right, *b.left, o);
    }
  });
}

}  // namespace mervik::exec
