// Slices by range bounds and the element walks' order and failure rules.

#include <gtest/gtest.h>

#include "engine/expr/element_walk.hpp"
#include "engine/expr/slice.hpp"
#include "engine/expr/value_get.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

TEST(Slice, BoundsOverFiveElements) {
  using B = IndexBound;
  const std::vector<Value> five = {I(0), I(1), I(2), I(3), I(4)};
  struct Case {
    B start;
    B end;
    std::optional<Value> expected;
  };
  const Case cases[] = {
      {B::included(1), B::included(3), A({I(1), I(2), I(3)})},
      {B::unbounded(), B::excluded(5), A({I(0), I(1), I(2), I(3), I(4)})},
      {B::included(0), B::included(5), std::nullopt},
      {B::excluded(4), B::unbounded(), A({})},
      {B::excluded(5), B::unbounded(), std::nullopt},
      {B::included(2), B::excluded(2), A({})},
      {B::included(3), B::excluded(2), std::nullopt},
      // A negative bound, taken as unsigned, lies past any end.
      {B::included(static_cast<std::uint64_t>(-1)), B::unbounded(), std::nullopt},
      {B::excluded(static_cast<std::uint64_t>(-1)), B::unbounded(), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = slice_to_array(slice_by_bounds(five, c.start, c.end));
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_TRUE(Value::eq(*got, *c.expected)) << got->to_sql();
    }
  }
  const auto set = slice_to_set(
      slice_by_bounds(std::vector<Value>{I(3), I(1), I(3)}, B::unbounded(), B::unbounded()));
  EXPECT_TRUE(Value::eq(*set, SetOf({I(1), I(3)})));
}

TEST(Slice, RangeBoundsCoerceToIntegers) {
  using VB = val::Bound<Value>;
  auto ok = range_index_bounds(val::Range(VB::included(F(1.0)), VB::excluded(I(5))));
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok->first.value(), 1u);
  EXPECT_EQ(ok->second.kind(), val::BoundKind::Excluded);
  auto bad = range_index_bounds(val::Range(VB::included(F(1.5)), VB::unbounded()));
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message().find("range<int>"), std::string::npos) << bad.error().message();
  EXPECT_FALSE(range_index_bounds(val::Range(VB::included(I(1)), VB::included(S("x")))));
}

// Fails for the receivers 3 and 7; counts every call.
class FailingMethods final : public PathServices {
 public:
  mutable std::vector<std::int64_t> calls;
  std::expected<Value, Error> compute(const Expr&, const CurrentDocument*,
                                      const Value*) const override {
    return Value();
  }
  std::expected<Value, Error> run_method(Value receiver, std::string_view, std::vector<Value>,
                                         const CurrentDocument*) const override {
    const std::int64_t n = *receiver.get_if<val::Number>()->as_int();
    calls.push_back(n);
    if (n == 3 || n == 7) return std::unexpected(Error::thrown("element " + std::to_string(n)));
    return I(n * 10);
  }
  std::expected<Value, Error> invoke(const val::Closure&, std::vector<Value>) const override {
    return Value();
  }
  std::expected<Value, Error> select_record(const val::RecordId&) const override { return Value(); }
  std::expected<Value, Error> select_lookup(const val::RecordId&, const Lookup&,
                                            const CurrentDocument*) const override {
    return Value();
  }
};

TEST(ElementWalk, ResultsInOrderAndTheFirstFailureWins) {
  FailingMethods services;
  const PathEnv env{services};
  std::vector<Value> elems;
  for (int i = 0; i < 10; ++i) elems.push_back(I(i));
  const auto r = get(A(elems), env, nullptr, P("[*].f()"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "An error occurred: element 3");
  // Later elements are not started once an element failed.
  EXPECT_EQ(services.calls, (std::vector<std::int64_t>{0, 1, 2, 3}));

  std::vector<Value> few = {I(2), I(1), I(0)};
  const auto ok = get(A(few), env, nullptr, P("[*].f()"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(Value::eq(*ok, A({I(20), I(10), I(0)})));
  // Over a set the results form a set; results that are equal collapse.
  EXPECT_TRUE(Value::eq(
      *get(SetOf({O({{"a", I(1)}}), O({{"a", I(1)}, {"b", I(2)}})}), env, nullptr, P("a")),
      SetOf({I(1)})));
  EXPECT_TRUE(Value::eq(*get(A({}), env, nullptr, P("[*].f()")), A({})));
  EXPECT_TRUE(Value::eq(*get(SetOf({}), env, nullptr, P("a")), SetOf({})));

  const auto failed = set_from_results(std::unexpected(Error::thrown("x")));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "An error occurred: x");
}

}  // namespace
}  // namespace mervik::expr
