// The SET data clause: the "=", "+=", "-=" and "+?=" operators and their application in order.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/expr/assignments.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

Value D(std::uint64_t secs) {
  return Value(val::Duration::from_secs(secs));
}

ComputedAssignment As(std::string_view path, SetOperator op, Value v) {
  return ComputedAssignment{Path(path), std::move(v), op};
}

struct Case {
  std::optional<Value> current;  // the field "f"; nothing when absent
  SetOperator op;
  Value operand;
  std::optional<Value> expected;  // the field afterwards; nothing when absent
  std::string error = {};         // the expected message, when the operation fails
};

TEST(Assignments, OperatorTable) {
  TestServices services;
  const PathEnv env{services};
  using enum SetOperator;
  const Value set12 = SetOf({I(1), I(2)});
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::vector<Case> cases = {
      // "="
      {I(1), Assign, I(2), I(2)},
      {I(1), Assign, N(), std::nullopt},
      {std::nullopt, Assign, N(), std::nullopt},
      {std::nullopt, Assign, Nul(), Nul()},
      // "+=" on an absent field
      {std::nullopt, Increment, I(5), I(5)},
      {std::nullopt, Increment, F(1.5), F(1.5)},
      {std::nullopt, Increment, D(3), D(3)},
      {std::nullopt, Increment, A({I(1), I(1)}), A({I(1), I(1)})},
      {std::nullopt, Increment, set12, set12},
      {std::nullopt, Increment, S("x"), A({S("x")})},
      {std::nullopt, Increment, N(), A({N()})},
      {std::nullopt, Increment, Nul(), A({Nul()})},
      // A present NONE reads as absent.
      {N(), Increment, I(5), I(5)},
      // "+=" on collections
      {A({I(1), I(2)}), Increment, A({I(1), I(2)}), A({I(1), I(2), I(1), I(2)})},
      {A({I(1), I(2)}), Increment, SetOf({I(3), I(1)}), A({I(1), I(2), I(1), I(3)})},
      {A({I(1)}), Increment, set12, A({I(1), I(1), I(2)})},
      {A({I(1)}), Increment, S("x"), A({I(1), S("x")})},
      {set12, Increment, A({I(2), I(3)}), SetOf({I(1), I(2), I(3)})},
      {set12, Increment, SetOf({I(0)}), SetOf({I(0), I(1), I(2)})},
      {set12, Increment, I(2), set12},
      {set12, Increment, A({I(9)}), SetOf({I(1), I(2), I(9)})},
      // "+=" on everything else: addition
      {I(2), Increment, I(3), I(5)},
      {D(2), Increment, D(3), D(5)},
      {S("a"), Increment, S("b"), S("ab")},
      {S("a"), Increment, I(1), std::nullopt, "Cannot perform addition with 'string' and 'int'"},
      {Nul(), Increment, I(1), std::nullopt, "Cannot perform addition with 'null' and 'int'"},
      // "-=" on an absent field
      {std::nullopt, Decrement, I(5), I(-5)},
      {std::nullopt, Decrement, F(1.5), F(-1.5)},
      {std::nullopt, Decrement, S("x"), std::nullopt},
      {std::nullopt, Decrement, A({I(1)}), std::nullopt},
      // 0 - MIN does not fit: refused rather than wrapped to MIN.
      {std::nullopt, Decrement, I(min), std::nullopt,
       "Cannot perform subtraction with '0' and '-9223372036854775808'"},
      // "-=" on collections
      {A({I(1), I(2), I(1), I(3)}), Decrement, I(1), A({I(2), I(3)})},
      {A({I(1), I(2), I(1), I(3)}), Decrement, A({I(1), I(3)}), A({I(2)})},
      {A({I(1), I(2), I(1), I(3)}), Decrement, SetOf({I(1), I(3)}), A({I(2)})},
      {A({I(1), F(1.0)}), Decrement, I(1), A({})},
      {set12, Decrement, I(2), SetOf({I(1)})},
      {set12, Decrement, A({I(2), I(5)}), SetOf({I(1)})},
      {set12, Decrement, SetOf({I(1), I(2)}), SetOf({})},
      // "-=" on everything else: subtraction
      {I(2), Decrement, I(3), I(-1)},
      {D(5), Decrement, D(2), D(3)},
      {S("a"), Decrement, S("a"), std::nullopt,
       "Cannot perform subtraction with 'string' and 'string'"},
      {I(min), Decrement, I(1), std::nullopt,
       "Cannot perform subtraction with '-9223372036854775808' and '1'"},
      // "+?="
      {std::nullopt, Extend, A({I(1), I(1)}), A({I(1), I(1)})},
      {std::nullopt, Extend, I(1), A({I(1)})},
      {std::nullopt, Extend, set12, A({set12})},
      {A({I(1), I(1), I(2)}), Extend, A({I(2), I(3)}), A({I(1), I(2), I(3)})},
      {A({I(3), I(1)}), Extend, I(1), A({I(3), I(1)})},
      {A({I(3)}), Extend, I(4), A({I(3), I(4)})},
      {A({I(1)}), Extend, set12, A({I(1), set12})},
      {A({I(2), F(2.0)}), Extend, A({}), A({I(2)})},
      {O({}), Extend, I(1), std::nullopt, "Cannot extend 'object' as it is not an array"},
      {set12, Extend, I(1), std::nullopt, "Cannot extend 'set' as it is not an array"},
      {S("s"), Extend, I(1), std::nullopt, "Cannot extend 'string' as it is not an array"},
      {I(1), Extend, I(1), std::nullopt, "Cannot extend 'int' as it is not an array"},
      {Nul(), Extend, I(1), std::nullopt, "Cannot extend 'null' as it is not an array"},
  };
  for (const auto& c : cases) {
    Value target = c.current ? O({{"f", *c.current}}) : O({});
    const Value before = target;
    const std::vector<ComputedAssignment> list = {As("f", c.op, c.operand)};
    const auto r = apply_assignments(target, env, list);
    const std::string what = (c.current ? c.current->to_sql() : "absent") + " " +
                             std::string(to_sql(c.op)) + " " + c.operand.to_sql();
    if (!c.error.empty()) {
      ASSERT_FALSE(r) << what;
      EXPECT_EQ(r.error().message(), c.error) << what;
      EXPECT_EQ(target, before) << what;  // a failure before the write changes nothing
      continue;
    }
    ASSERT_TRUE(r) << what << ": " << r.error().message();
    const Value expected = c.expected ? O({{"f", *c.expected}}) : O({});
    EXPECT_EQ(target.to_sql(), expected.to_sql()) << what;
    EXPECT_EQ(target, expected) << what;
  }
}

TEST(Assignments, DurationUnderflowFails) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({{"f", D(2)}});
  const auto r = apply_assignments(target, env, {{As("f", SetOperator::Decrement, D(5))}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::ArithmeticNegativeOverflow);
  EXPECT_EQ(target, O({{"f", D(2)}}));
}

TEST(Assignments, AppliedInOrderOnNestedPaths) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({{"n", I(0)}});
  const std::vector<ComputedAssignment> list = {
      As("n", SetOperator::Increment, I(1)),     As("n", SetOperator::Increment, I(1)),
      As("a.b", SetOperator::Assign, S("x")),    As("a.tags", SetOperator::Extend, S("t")),
      As("a.tags", SetOperator::Extend, S("t")), As("a.b", SetOperator::Assign, N()),
  };
  ASSERT_TRUE(apply_assignments(target, env, list));
  EXPECT_EQ(target, O({{"n", I(2)}, {"a", O({{"tags", A({S("t")})}})}}));
}

TEST(Assignments, EmptyListLeavesTarget) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({{"a", I(1)}});
  ASSERT_TRUE(apply_assignments(target, env, {}));
  EXPECT_EQ(target, O({{"a", I(1)}}));
}

TEST(Assignments, FailureKeepsEarlierAssignments) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({{"b", O({})}});
  const std::vector<ComputedAssignment> list = {
      As("a", SetOperator::Assign, I(1)),
      As("b", SetOperator::Extend, I(1)),
      As("c", SetOperator::Assign, I(3)),
  };
  const auto r = apply_assignments(target, env, list);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::TryExtend);
  EXPECT_EQ(target, O({{"a", I(1)}, {"b", O({})}}));
}

TEST(Assignments, BuildsFromEmptyObject) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({});
  const std::vector<ComputedAssignment> list = {
      As("a", SetOperator::Increment, I(1)),
      As("b", SetOperator::Decrement, I(2)),
      As("c", SetOperator::Decrement, S("x")),
  };
  ASSERT_TRUE(apply_assignments(target, env, list));
  EXPECT_EQ(target, O({{"a", I(1)}, {"b", I(-2)}}));
}

TEST(Assignments, ErrorInPathPassesUp) {
  TestServices services;
  const PathEnv env{services};
  Value target = O({{"xs", A({I(1)})}});
  const Part bad(Part::Where{Fails("boom", Error::query("boom"))});
  ComputedAssignment a{Idiom(std::vector<Part>{Part::field("xs"), bad}), I(1),
                       SetOperator::Increment};
  const auto r = apply_assignments(target, env, {{a}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Query);
  EXPECT_EQ(target, O({{"xs", A({I(1)})}}));
}

TEST(SetOperator, Texts) {
  EXPECT_EQ(to_sql(SetOperator::Assign), "=");
  EXPECT_EQ(to_sql(SetOperator::Increment), "+=");
  EXPECT_EQ(to_sql(SetOperator::Decrement), "-=");
  EXPECT_EQ(to_sql(SetOperator::Extend), "+?=");
  EXPECT_EQ(static_cast<int>(SetOperator::Extend), 3);
}

}  // namespace
}  // namespace mervik::expr
