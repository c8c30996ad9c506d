#include <gtest/gtest.h>

#include "engine/exec/field_condition.hpp"
#include "engine/exec/field_group.hpp"
#include "engine/exec/literal_exprs.hpp"
#include "engine/exec/literal_folding.hpp"
#include "engine/exec/operator_test_values.hpp"
#include "tests/engine/exec/stored_records.hpp"

namespace mervik::exec {
namespace {

using testing::array;
using val::Value;
using Op = BinaryOperator::Kind;
using T = TestOutcome;

// Array membership by exact equality (a non-array item list stands for itself), enough to see
// which operand each operator passes where.
struct ArrayContainment final : ContainmentTests {
  static std::vector<Value> items_of(const Value& items) {
    if (const auto* a = items.get_if<val::Array>()) return *a;
    return {items};
  }
  static bool has(const Value& container, const Value& item) {
    const auto* a = container.get_if<val::Array>();
    if (!a) return false;
    for (const Value& e : *a) {
      if (Value::eq(e, item)) return true;
    }
    return false;
  }
  bool contains(const Value& c, const Value& i) const override { return has(c, i); }
  bool contains_all(const Value& c, const Value& items) const override {
    for (const Value& i : items_of(items)) {
      if (!has(c, i)) return false;
    }
    return true;
  }
  bool contains_any(const Value& c, const Value& items) const override {
    for (const Value& i : items_of(items)) {
      if (has(c, i)) return true;
    }
    return false;
  }
};

Value regex(const char* pattern) {
  return Value(val::Regex::parse(pattern).value());
}

TEST(TestValues, OperatorTable) {
  const ArrayContainment arrays;
  const Value one = Value::from_int(1);
  const Value two = Value::from_int(2);
  const Value list = array({Value::from_int(1), Value::from_int(2), Value::from_int(3)});
  const Value nan_point = Value(val::Geometry(val::Point{std::nan(""), 0}));
  struct Case {
    Op op;
    Value literal;
    bool swapped;
    Value field;
    T expected;
  };
  const Case cases[] = {
      {Op::Equal, one, false, Value::from_float(1.0), T::True},
      {Op::ExactEqual, one, false, Value::from_float(1.0), T::True},
      {Op::Equal, regex("^a"), false, Value::from_string("abc"), T::True},
      {Op::Equal, Value::from_string("abc"), false, regex("^a"), T::True},
      {Op::ExactEqual, regex("^a"), false, Value::from_string("abc"), T::False},
      {Op::NotEqual, regex("^z"), false, Value::from_string("abc"), T::True},
      {Op::Equal, array({regex("a")}), false, array({Value::from_string("a")}), T::False},
      {Op::LessThan, two, false, one, T::True},  // field 1 < literal 2
      {Op::LessThan, two, true, one, T::False},  // literal 2 < field 1
      {Op::LessThanEqual, one, true, one, T::True},
      {Op::MoreThan, one, true, two, T::False},
      {Op::MoreThanEqual, Value::from_string("a"), false, one, T::False},  // numbers first
      {Op::LessThan, nan_point, false, nan_point, T::False},
      {Op::MoreThanEqual, nan_point, false, nan_point, T::False},
      {Op::Inside, list, false, two, T::True},
      {Op::NoneInside, list, false, two, T::False},
      {Op::NotInside, list, false, Value::from_int(9), T::True},
      {Op::Contain, two, false, list, T::True},
      {Op::NotContain, two, false, list, T::False},
      {Op::ContainAll, array({one, two}), false, list, T::True},
      {Op::ContainAny, array({Value::from_int(9)}), false, list, T::False},
      {Op::ContainNone, array({Value::from_int(9)}), false, list, T::True},
      {Op::AllInside, list, false, array({one, Value::from_int(9)}), T::False},
      {Op::AnyInside, list, false, array({one, Value::from_int(9)}), T::True},
      {Op::Contain, list, true, two, T::True},  // literal CONTAINS field
      {Op::Or, one, false, one, T::NotApplicable},
      {Op::And, one, false, one, T::NotApplicable},
      {Op::Add, one, false, one, T::NotApplicable},
      {Op::Matches, one, false, one, T::NotApplicable},
      {Op::NearestNeighbor, one, false, one, T::NotApplicable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test_values(c.op, c.literal, c.swapped, c.field, &arrays), c.expected)
        << "op " << static_cast<int>(c.op) << " field " << c.field.to_sql() << " literal "
        << c.literal.to_sql() << (c.swapped ? " swapped" : "");
  }
  // Without the containment tests the containment operators cannot be decided here.
  EXPECT_EQ(test_values(Op::Inside, list, false, two), T::NotApplicable);
  EXPECT_EQ(test_values(Op::ContainNone, list, false, two), T::NotApplicable);
}

PhysicalExprPtr lit(Value v) {
  return std::make_shared<LiteralExpr>(std::move(v));
}

struct Param final : PhysicalExpr {};  // a parameter: not constant

TEST(FoldLiteralExpression, ConstantShapes) {
  const auto fold = [](const PhysicalExpr& e) { return fold_literal_expression(e); };
  const auto sql = [](const std::optional<Value>& v) { return v ? v->to_sql() : "(none)"; };

  EXPECT_EQ(sql(fold(LiteralExpr(Value::from_string("s")))), "'s'");
  EXPECT_EQ(sql(fold(ObjectLiteralExpr(
                {{"a", lit(Value::from_int(1))}, {"a", lit(Value::from_int(2))}}))),
            "{ a: 2 }");
  EXPECT_EQ(sql(fold(SetLiteralExpr(
                {lit(Value::from_int(2)), lit(Value::from_int(1)), lit(Value::from_int(2))}))),
            "{1, 2}");
  EXPECT_EQ(sql(fold(ArrayLiteralExpr(
                {lit(Value::from_int(1)),
                 std::make_shared<ArrayLiteralExpr>(std::vector{lit(Value::from_int(2))})}))),
            "[1, [2]]");
  EXPECT_EQ(sql(fold(RecordIdLiteralExpr(val::Strand("person"), {std::int64_t{7}}))), "person:7");
  EXPECT_EQ(sql(fold(RecordIdLiteralExpr(
                val::Strand("t"), {std::vector<ObjectLiteralExpr::Entry>{
                                      {"k", lit(Value::from_int(1))}, {"k", lit(Value())}}}))),
            "t:{ k: NONE }");

  EXPECT_FALSE(fold(ArrayLiteralExpr({lit(Value::from_int(1)), std::make_shared<Param>()})));
  EXPECT_FALSE(fold(ObjectLiteralExpr({{"a", std::make_shared<Param>()}})));
  EXPECT_FALSE(fold(RecordIdLiteralExpr(val::Strand("t"), {RecordIdKeyLiteral::Range{}})));
  EXPECT_FALSE(fold(Param{}));

  // Nesting past the limit gives nothing rather than a deep stack.
  PhysicalExprPtr deep = lit(Value::from_int(0));
  for (int i = 0; i < kMaxFoldDepth + 5; ++i) {
    deep = std::make_shared<ArrayLiteralExpr>(std::vector{deep});
  }
  EXPECT_FALSE(fold(*deep));
}

FieldCondition cond(std::initializer_list<const char*> path, int literal, Op op = Op::Equal) {
  FieldCondition c;
  for (const char* p : path) c.segments.push_back(PathSegment::from_str(p));
  c.literal = Value::from_int(literal);
  c.op = op;
  return c;
}

ConditionTree leaf(FieldCondition c) {
  return ConditionTree{std::move(c)};
}
ConditionTree all(std::vector<ConditionTree> children) {
  return ConditionTree{ConditionTree::And{std::move(children)}};
}

TEST(FieldConditions, FlattenKeepsOrderAtAnyDepth) {
  std::vector<ConditionTree> inner;
  inner.push_back(leaf(cond({"c3"}, 3)));
  std::vector<ConditionTree> middle;
  middle.push_back(leaf(cond({"c2"}, 2)));
  middle.push_back(all(std::move(inner)));
  std::vector<ConditionTree> top;
  top.push_back(leaf(cond({"c1"}, 1)));
  top.push_back(all(std::move(middle)));
  top.push_back(all({}));
  top.push_back(leaf(cond({"c4"}, 4)));
  std::vector<FieldCondition> out;
  flatten_conjunction(all(std::move(top)), out);
  ASSERT_EQ(out.size(), 4u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].segments[0].utf8().view(), "c" + std::to_string(i + 1));
  }

  // A chain deep enough to exhaust a recursive walk.
  ConditionTree chain = leaf(cond({"x"}, 0));
  for (int i = 0; i < 200000; ++i) {
    std::vector<ConditionTree> c;
    c.push_back(std::move(chain));
    chain = all(std::move(c));
  }
  out.clear();
  flatten_conjunction(std::move(chain), out);
  EXPECT_EQ(out.size(), 1u);
}

TEST(FieldConditions, GroupsInStoredKeyOrder) {
  const auto names = [](const std::optional<std::vector<FieldGroup>>& groups) {
    std::string out;
    for (const auto& g : *groups) {
      out += std::string(g.segment.utf8().view()) + ":";
      for (const auto& arm : g.arms) out += arm.literal.to_sql();
      out += " ";
    }
    return out;
  };
  const std::vector<FieldCondition> bab{cond({"b"}, 1), cond({"a"}, 2), cond({"b"}, 3)};
  const auto groups = group_single_segment_leaves(bab);
  ASSERT_TRUE(groups);
  EXPECT_EQ(names(groups), "a:2 b:13 ");
  ASSERT_TRUE((*groups)[0].arms[0].encoded);
  EXPECT_EQ(*(*groups)[0].arms[0].encoded, revision::value_to_bytes(Value::from_int(2)).value());

  EXPECT_FALSE(group_single_segment_leaves(std::vector{cond({"aa"}, 1), cond({"b"}, 2)}));
  EXPECT_TRUE(group_single_segment_leaves(std::vector{cond({"a"}, 1), cond({"b"}, 2)}));
  EXPECT_FALSE(group_single_segment_leaves(std::vector{cond({"a"}, 1), cond({"a", "b"}, 2)}));
  EXPECT_EQ(names(group_single_segment_leaves(std::vector<FieldCondition>{})), "");
}

}  // namespace
}  // namespace mervik::exec
