#include <gtest/gtest.h>

#include "engine/exec/control_flow.hpp"
#include "engine/exec/count_field.hpp"
#include "engine/exec/field_path.hpp"

namespace mervik::exec {
namespace {

using val::Value;

std::int64_t evaluated(const Accumulator& acc) {
  return *acc.evaluate().value().get_if<val::Number>()->as_int();
}

TEST(CountField, CountsTruthyArguments) {
  const CountField count;
  EXPECT_EQ(count.name(), "count");
  EXPECT_EQ(count.debug(), "CountField");
  EXPECT_EQ(count.return_kind(), val::Kind(val::Kind::Int{}));

  auto acc = count.create_accumulator();
  EXPECT_EQ(evaluated(*acc), 0);
  for (Value v : {Value::from_int(1), Value::from_int(0), Value::from_string("x"),
                  Value::from_string(""), Value(), Value(true)}) {
    ASSERT_TRUE(acc->update(std::move(v)));
  }
  EXPECT_EQ(evaluated(*acc), 3);
  EXPECT_EQ(evaluated(*acc), 3);  // evaluating leaves the state alone
  EXPECT_EQ(acc->debug(), "CountFieldAccumulator { count: 3 }");

  const std::vector<Value> batch{Value(true), Value(false), Value::from_int(1)};
  ASSERT_TRUE(acc->update_batch(batch));
  EXPECT_EQ(evaluated(*acc), 5);

  auto copy = acc->clone_box();
  acc->reset();
  EXPECT_EQ(evaluated(*acc), 0);
  EXPECT_EQ(evaluated(*copy), 5);

  // Truthiness across kinds.
  const Value truthy[] = {Value::from_float(0.5), Value(val::Duration{0, 1}), Value(val::Uuid()),
                          Value(val::Geometry(val::Point{})), Value(val::Array{Value()})};
  const Value falsy[] = {Value(val::Null{}),     Value::from_float(-0.0), Value(val::Duration{}),
                         Value::from_table("t"), Value(val::Object{}),    Value(val::Bytes{})};
  for (const Value& v : truthy) ASSERT_TRUE(acc->update(v.clone()));
  for (const Value& v : falsy) ASSERT_TRUE(acc->update(v.clone()));
  EXPECT_EQ(evaluated(*acc), 5);
}

struct OtherAccumulator final : Accumulator {
  std::string debug() const override { return "Other"; }
  std::expected<void, Error> update(val::Value) override { return {}; }
  std::expected<void, Error> update_batch(std::span<const val::Value>) override { return {}; }
  std::expected<void, Error> merge(std::unique_ptr<Accumulator>) override { return {}; }
  std::expected<val::Value, Error> evaluate() const override { return Value(); }
  void reset() override {}
  std::unique_ptr<Accumulator> clone_box() const override {
    return std::make_unique<OtherAccumulator>();
  }
};

TEST(CountField, Merges) {
  CountFieldAccumulator two(2);
  ASSERT_TRUE(two.merge(std::make_unique<CountFieldAccumulator>(3)));
  EXPECT_EQ(two.count(), 5u);

  auto refused = two.merge(std::make_unique<OtherAccumulator>());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message().find("Cannot merge incompatible accumulators"),
            std::string::npos);
  EXPECT_EQ(two.count(), 5u);

  // A count past the integer range reads as the largest integer, never as a negative one.
  CountFieldAccumulator huge(std::numeric_limits<std::uint64_t>::max() - 1);
  ASSERT_TRUE(huge.merge(std::make_unique<CountFieldAccumulator>(7)));
  EXPECT_EQ(evaluated(huge), std::numeric_limits<std::int64_t>::max());
}

TEST(FieldPathOfRecordId, IsTheIdField) {
  const FieldPath p = record_id_field_path();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].kind, FieldPathPart::Kind::Field);
  EXPECT_EQ(p[0].name.view(), "id");
}

void sql_as_debug(const val::Value& v, std::string& out) {
  out += "<" + v.to_sql() + ">";
}

TEST(ControlFlowText, OneLinePerOutcome) {
  EXPECT_EQ(ControlFlow(ControlFlow::Break{}).to_string(sql_as_debug), "BREAK");
  EXPECT_EQ(ControlFlow(ControlFlow::Continue{}).to_string(sql_as_debug), "CONTINUE");
  EXPECT_EQ(ControlFlow(ControlFlow::Return{Value::from_int(1)}).to_string(sql_as_debug),
            "RETURN <1>");
  const Error e = Error::thrown("boom");
  EXPECT_EQ(ControlFlow(e).to_string(sql_as_debug), e.message());
  std::string out = "flow=";
  ControlFlow(ControlFlow::Break{}).fmt(out, sql_as_debug);
  EXPECT_EQ(out, "flow=BREAK");
}

}  // namespace
}  // namespace mervik::exec
