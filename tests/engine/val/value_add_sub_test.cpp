#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/val/datetime_arith.hpp"
#include "engine/val/value_add.hpp"
#include "engine/val/value_sub.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

std::string text(std::expected<Value, Error> r) {
  if (!r) return "error: " + r.error().message();
  return r->to_sql();
}

TEST(ValueAdd, Table) {
  struct Case {
    Value a, b;
    std::string want;
  };
  const std::vector<Case> cases = {
      {S("ab"), S("cd"), "'abcd'"},
      {S("ab"), I(1), "error: Cannot perform addition with 'string' and 'int'"},
      {I(1), F(2.5), "3.5f"},
      {I(1), I(2), "3"},
      {I(INT64_MAX), I(1), "error: Cannot perform addition with '9223372036854775807' and '1'"},
      {I(1), D("0.5"), "1.5dec"},
      {A({I(1), I(2)}), A({I(2), I(3)}), "[1, 2, 2, 3]"},
      {A({I(1)}), SetOf({I(3), I(2)}), "[1, 2, 3]"},
      {SetOf({I(1), I(2)}), A({I(2), I(3)}), "{1, 2, 3}"},
      {SetOf({I(1)}), SetOf({I(0)}), "{0, 1}"},
      {O({{"a", I(1)}, {"b", I(1)}}), O({{"b", I(2)}}), "{ a: 1, b: 2 }"},
      {Dur(1, 999'999'999), Dur(0, 1), "2s"},
      {Dur(UINT64_MAX, 999'999'999), Dur(0, 1),
       "error: Failed to compute: \"584942417355y3w5d7h15s999ms999µs999ns + 1ns\", as the "
       "operation results "
       "in an arithmetic overflow."},
      {Value(), Value(), "error: Cannot perform addition with 'none' and 'none'"},
      {A({}), O({}), "error: Cannot perform addition with 'array' and 'object'"},
      {Value(true), Value(true), "error: Cannot perform addition with 'bool' and 'bool'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(try_add(c.a.clone(), c.b.clone())), c.want)
        << c.a.to_sql() << " + " << c.b.to_sql();
  }
}

TEST(ValueSub, Table) {
  struct Case {
    Value a, b;
    std::string want;
  };
  const std::vector<Case> cases = {
      {I(5), I(3), "2"},
      {I(5), F(1.5), "3.5f"},
      {I(1), D("0.5"), "0.5dec"},
      {I(INT64_MIN), I(1), "error: Cannot perform subtraction with '-9223372036854775808' and '1'"},
      {S("a"), S("b"), "error: Cannot perform subtraction with 'string' and 'string'"},
      {A({I(1), I(2)}), I(1), "error: Cannot perform subtraction with 'array' and 'int'"},
      {Value(), I(1), "error: Cannot perform subtraction with 'none' and 'int'"},
      {A({I(1), I(2), I(1), I(3)}), A({I(1)}), "[2, 3]"},
      {A({I(1), I(2)}), A({}), "[1, 2]"},
      {A({}), A({I(1)}), "[]"},
      {A({I(1), F(2.0), I(3)}), A({I(2)}), "[1, 3]"},  // equality by value across number kinds
      {A({I(1), I(2), I(3)}), SetOf({I(2), I(3)}), "[1]"},
      {SetOf({I(1), I(2), I(3)}), A({I(2), I(5)}), "{1, 3}"},
      {SetOf({I(1), I(2)}), SetOf({I(1), I(2)}), "{,}"},
      {Dur(1), Dur(2),
       "error: Failed to compute: \"1s - 2s\", as the operation results in a negative value."},
      {Dur(2), Dur(1), "1s"},
      {Dur(1), Dur(1), "0ns"},
      {Dur(2, 100), Dur(1, 200), "999ms999µs900ns"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(try_sub(c.a.clone(), c.b.clone())), c.want)
        << c.a.to_sql() << " - " << c.b.to_sql();
  }
}

TEST(DatetimeArith, AddingDurations) {
  const auto add = [](Value a, Value b) { return text(try_add(std::move(a), std::move(b))); };
  EXPECT_EQ(add(Dt("2024-02-28T12:00:00Z"), Dur(86'400)), "d'2024-02-29T12:00:00Z'");
  EXPECT_EQ(add(Dt("2023-02-28T12:00:00Z"), Dur(86'400)), "d'2023-03-01T12:00:00Z'");
  EXPECT_EQ(add(Dur(1), Dt("2024-12-31T23:59:59.500Z")), "d'2025-01-01T00:00:00.500Z'");
  EXPECT_EQ(add(Dt("2024-01-01T00:00:00Z"), Dur(0)), "d'2024-01-01T00:00:00Z'");
  const std::string overflow =
      "error: Failed to compute: \"292471208y35w2d7h12m55s808ms + -262143-01-01T00:00:00Z\", as "
      "the "
      "operation results in an arithmetic overflow.";
  // 9,223,372,036,854,776 s is beyond 2^63 - 1 ms, even from the earliest datetime.
  EXPECT_EQ(
      add(Value(Datetime::min()), Dur(9'223'372'036'854'776ULL)),
      "error: Failed to compute: \"292471208y35w2d7h12m56s + -262143-01-01T00:00:00Z\", as the "
      "operation results in an arithmetic overflow.");
  EXPECT_EQ(add(Dur(9'223'372'036'854'775ULL, 808'000'000), Value(Datetime::min())), overflow);
  // Within the span, beyond the calendar: the same failure, the duration first.
  EXPECT_EQ(add(Value(Datetime::max()), Dur(1)),
            "error: Failed to compute: \"1s + +262142-12-31T23:59:59.999999999Z\", as the "
            "operation results in "
            "an arithmetic overflow.");
  // Leap seconds: within the leap second, or out of it without counting it.
  const Datetime leap =
      *Datetime::from_timestamp(1'483'228'799, 1'200'000'000);  // 2016-12-31T23:59:60.2
  EXPECT_EQ(add(Value(leap), Dur(0, 500'000'000)), "d'2016-12-31T23:59:60.700Z'");
  EXPECT_EQ(add(Value(leap), Dur(1)), "d'2017-01-01T00:00:00.200Z'");
}

TEST(DatetimeArith, SubtractingDurationsAndDatetimes) {
  const auto sub = [](Value a, Value b) { return text(try_sub(std::move(a), std::move(b))); };
  EXPECT_EQ(sub(Dt("2024-03-01T00:00:00Z"), Dur(86'400)), "d'2024-02-29T00:00:00Z'");
  EXPECT_EQ(sub(Dur(86'400), Dt("2024-03-01T00:00:00Z")), "d'2024-02-29T00:00:00Z'");
  EXPECT_EQ(sub(Dt("2024-03-01T00:00:00Z"), Dur(9'223'372'036'854'776ULL)),
            "error: Failed to compute: \"292471208y35w2d7h12m56s - 2024-03-01T00:00:00Z\", as the "
            "operation "
            "results in a negative value.");
  EXPECT_EQ(
      sub(Value(Datetime::min()), Dur(0, 1)),
      "error: Failed to compute: \"1ns - -262143-01-01T00:00:00Z\", as the operation results in a "
      "negative value.");
  EXPECT_EQ(sub(Dt("2024-01-02T00:00:00Z"), Dt("2024-01-01T00:00:00Z")), "1d");
  EXPECT_EQ(sub(Dt("2024-01-01T00:00:00Z"), Dt("2024-01-01T00:00:00Z")), "0ns");
  EXPECT_EQ(
      sub(Dt("2024-01-01T00:00:00Z"), Dt("2024-01-01T00:00:00.000000001Z")),
      "error: Failed to compute: \"2024-01-01T00:00:00Z - 2024-01-01T00:00:00.000000001Z\", as the "
      "operation results in a negative value.");
  EXPECT_EQ(sub(Value(Datetime::max()), Value(Datetime::min())),
            "524634y16w6d23h59m59s999ms999µs999ns");
}

}  // namespace
}  // namespace mervik::val
