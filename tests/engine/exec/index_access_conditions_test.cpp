#include <gtest/gtest.h>

#include "engine/exec/index_access_conditions.hpp"
#include "tests/engine/exec/stored_records.hpp"

namespace mervik::exec {
namespace {

using testing::array;
using val::Value;
using Op = BinaryOperator::Kind;

// A small condition tree; nodes own their operands.
struct Node : ConditionNode {
  std::string label;
};
using NodePtr = std::shared_ptr<Node>;

struct Lit final : Node {
  std::optional<Value> value;  // nothing: a literal holding a parameter
  bool is_literal() const noexcept override { return true; }
  std::optional<Value> literal_value() const override {
    if (!value) return std::nullopt;
    return value->clone();
  }
};
struct Field final : Node {
  expr::Idiom idiom;
  const expr::Idiom* as_idiom() const noexcept override { return &idiom; }
};
struct Bin final : Node {
  NodePtr l, r;
  Op op;
  std::optional<Binary> as_binary() const noexcept override { return Binary{l.get(), op, r.get()}; }
};
struct Pre final : Node {
  NodePtr operand;
  bool negation;
  std::optional<Prefix> as_prefix() const noexcept override {
    return Prefix{negation, operand.get()};
  }
};
struct Call final : Node {};  // a function call: not looked into

NodePtr lit(std::optional<Value> v, std::string label = "lit") {
  auto n = std::make_shared<Lit>();
  n->value = std::move(v);
  n->label = std::move(label);
  return n;
}
NodePtr field(const char* name) {
  auto n = std::make_shared<Field>();
  n->idiom = expr::Idiom({expr::Part::field(name)});
  n->label = name;
  return n;
}
NodePtr bin(NodePtr l, Op op, NodePtr r, std::string label = "") {
  auto n = std::make_shared<Bin>();
  n->l = std::move(l);
  n->r = std::move(r);
  n->op = op;
  n->label = std::move(label);
  return n;
}
NodePtr pre(NodePtr operand, bool negation) {
  auto n = std::make_shared<Pre>();
  n->operand = std::move(operand);
  n->negation = negation;
  return n;
}

Value ints(std::initializer_list<int> xs) {
  val::Array a;
  for (int x : xs) a.push_back(Value::from_int(x));
  return Value(std::move(a));
}

std::string collected(const std::vector<CollectedCondition>& out) {
  std::string s;
  for (const auto& c : out) {
    s += c.idiom.to_sql() + " " + Value(val::Array(c.values)).to_sql() + "; ";
  }
  return s;
}

TEST(IndexAccessConditions, ChainsAndNearestNeighbour) {
  const auto a = field("a"), b = field("b"), c = field("c"), d = field("d");
  const auto names = [](const ConditionNode& e, bool conj) {
    std::vector<const ConditionNode*> out;
    conj ? conjuncts(e, out) : disjuncts(e, out);
    std::string s;
    for (const auto* n : out) s += static_cast<const Node*>(n)->label + " ";
    return s;
  };
  EXPECT_EQ(names(*bin(bin(a, Op::And, b), Op::And, bin(c, Op::And, d)), true), "a b c d ");
  EXPECT_EQ(names(*bin(a, Op::And, bin(b, Op::Or, c, "b|c")), true), "a b|c ");
  EXPECT_EQ(names(*bin(a, Op::Or, bin(b, Op::Or, c)), false), "a b c ");
  EXPECT_EQ(names(*a, true), "a ");

  const auto knn = bin(field("v"), Op::NearestNeighbor, lit(ints({1, 2})));
  EXPECT_TRUE(contains_nearest_neighbor(*bin(a, Op::And, knn)));
  EXPECT_TRUE(contains_nearest_neighbor(*pre(knn, true)));
  EXPECT_FALSE(contains_nearest_neighbor(*bin(a, Op::And, b)));
  EXPECT_FALSE(contains_nearest_neighbor(*std::make_shared<Call>()));
}

TEST(IndexAccessConditions, CollectsFieldListComparisons) {
  const auto inside = [](NodePtr e) {
    std::vector<CollectedCondition> out;
    collect_inside_conditions(*e, out);
    return collected(out);
  };
  const auto contains = [](NodePtr e) {
    std::vector<CollectedCondition> out;
    collect_contains_conditions(*e, out);
    return collected(out);
  };
  const auto a_in = bin(field("a"), Op::Inside, lit(ints({1, 2})));
  const auto b_in = bin(field("b"), Op::Inside, lit(array({Value::from_string("x")})));
  EXPECT_EQ(inside(bin(a_in, Op::And, b_in)), "a [1, 2]; b ['x']; ");
  EXPECT_EQ(inside(pre(a_in, true)), "");
  EXPECT_EQ(inside(pre(a_in, false)), "a [1, 2]; ");
  EXPECT_EQ(inside(bin(pre(a_in, true), Op::And, b_in)), "b ['x']; ");
  EXPECT_EQ(inside(bin(a_in, Op::Or, b_in)), "");
  EXPECT_EQ(inside(bin(field("a"), Op::Inside, lit(std::nullopt))), "");
  EXPECT_EQ(inside(bin(field("a"), Op::Inside, lit(Value::from_string("text")))), "");
  EXPECT_EQ(inside(bin(field("a"), Op::Inside, field("b"))), "");
  EXPECT_EQ(inside(bin(lit(ints({1})), Op::Inside, field("a"))), "");

  EXPECT_EQ(contains(bin(lit(ints({1, 2})), Op::AnyInside, field("tags"))), "tags [1, 2]; ");
  EXPECT_EQ(contains(bin(field("tags"), Op::ContainAny, lit(ints({1, 2})))), "tags [1, 2]; ");
  EXPECT_EQ(contains(bin(field("tags"), Op::ContainAll, lit(ints({3})))), "tags [3]; ");
  EXPECT_EQ(contains(bin(lit(ints({4})), Op::AllInside, field("t"))), "t [4]; ");
  EXPECT_EQ(contains(bin(field("a"), Op::ContainNone, lit(ints({1})))), "");
  EXPECT_EQ(contains(bin(field("a"), Op::AnyInside, lit(ints({1})))), "");

  // A long AND chain is walked without recursion.
  NodePtr chain = a_in;
  for (int i = 0; i < 100000; ++i) chain = bin(chain, Op::And, b_in);
  std::vector<CollectedCondition> out;
  collect_inside_conditions(*chain, out);
  EXPECT_EQ(out.size(), 100001u);
  std::vector<const ConditionNode*> ops;
  conjuncts(*chain, ops);
  EXPECT_EQ(ops.size(), 100001u);
  EXPECT_FALSE(contains_nearest_neighbor(*chain));
  // Release the chain from the top down, so the test itself does not recurse deeply.
  while (auto* top = dynamic_cast<Bin*>(chain.get())) {
    NodePtr next = top->l;
    chain = std::move(next);
  }
}

}  // namespace
}  // namespace mervik::exec
