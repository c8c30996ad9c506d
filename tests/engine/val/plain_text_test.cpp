#include <gtest/gtest.h>

#include <string>

#include "engine/val/array_transpose.hpp"
#include "engine/val/datetime_text.hpp"
#include "engine/val/duration_text.hpp"
#include "engine/val/generation_limit.hpp"
#include "engine/val/plain_text.hpp"
#include "engine/val/range_int.hpp"
#include "engine/val/record_id_text.hpp"
#include "engine/val/search_offsets.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

TEST(PlainText, Table) {
  const auto dt = [](std::int64_t secs, std::uint32_t nanos) {
    return Value(*Datetime::from_timestamp(secs, nanos));
  };
  struct Case {
    Value v;
    std::string want;
  };
  const std::vector<Case> cases = {
      {S("a'b"), "a'b"},
      {A({S("a")}), "['a']"},
      {Value(), "NONE"},
      {Value(Null{}), "NULL"},
      {I(-3), "-3"},
      {F(2.0), "2f"},
      {D("1.50"), "1.50dec"},
      {O({{"a", S("x")}}), "{ a: 'x' }"},
      {dt(61, 500'000'000), "1970-01-01T00:01:01.500Z"},
      {dt(61, 1'000), "1970-01-01T00:01:01.000001Z"},
      {dt(61, 7), "1970-01-01T00:01:01.000000007Z"},
      {dt(61, 0), "1970-01-01T00:01:01Z"},
      {Value(*Datetime::parse_rfc3339("+12345-01-01T00:00:00Z")), "+12345-01-01T00:00:00Z"},
      {Value(*Uuid::parse("550E8400-E29B-41D4-A716-446655440000")),
       "550e8400-e29b-41d4-a716-446655440000"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_raw_string(c.v), c.want) << c.v.to_sql();
}

TEST(TextReaders, Durations) {
  struct Case {
    std::string_view text;
    std::optional<Duration> want;
  };
  const std::vector<Case> cases = {
      {"1h30m", Duration{5400, 0}},
      {"1m", Duration{60, 0}},
      {"1ms", Duration{0, 1'000'000}},
      {"1m1ms", Duration{60, 1'000'000}},
      {"1500ms", Duration{1, 500'000'000}},
      {"999999999ns1ns", Duration{1, 0}},
      {"10µs", Duration{0, 10'000}},
      {"10us", Duration{0, 10'000}},
      {"1s1h1s", Duration{3602, 0}},
      {"1_000s", Duration{1000, 0}},
      {" 2d ", Duration{172'800, 0}},
      {"584942417355y", Duration{584942417355ULL * 31'536'000, 0}},
      {"584942417356y", std::nullopt},
      {"18446744073709551616s", std::nullopt},
      {"10n", std::nullopt},
      {"1mo", std::nullopt},
      {"1h5", std::nullopt},
      {"1h 5m", std::nullopt},
      {"5S", std::nullopt},
      {"", std::nullopt},
      {"h", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_duration_text(c.text), c.want) << c.text;
}

TEST(TextReaders, Datetimes) {
  const auto text = [](std::string_view s) -> std::string {
    const auto d = parse_datetime_text(s);
    return d ? d->to_rfc3339() : "none";
  };
  EXPECT_EQ(text("2024-02-29"), "2024-02-29T00:00:00Z");
  EXPECT_EQ(text("2023-02-29"), "none");
  EXPECT_EQ(text("2024-01-01T10:00:00"), "none");
  EXPECT_EQ(text("2024-01-01 10:00:00z"), "2024-01-01T10:00:00Z");
  EXPECT_EQ(text("2024-01-01t10:00:00+00:00"), "2024-01-01T10:00:00Z");
  EXPECT_EQ(text("2024-01-01T10:00:00+02:30"), "2024-01-01T07:30:00Z");
  EXPECT_EQ(text("2024-13-01"), "none");
  EXPECT_EQ(text("2024-01-01T24:00:00Z"), "none");
  EXPECT_EQ(text("2024-011-01"), "none");
  EXPECT_EQ(text("+002024-01-01"), "2024-01-01T00:00:00Z");
  EXPECT_EQ(text("-0001-01-01"), "-0001-01-01T00:00:00Z");
  EXPECT_EQ(text("262143-01-01"), "none");
  EXPECT_EQ(text("2024-01-01T23:59:60Z"), "none");
  EXPECT_EQ(text("2024-01-01T23:59:59.5Z"), "2024-01-01T23:59:59.500Z");
  EXPECT_EQ(text("2024-01-01T23:59:59.Z"), "none");
  EXPECT_EQ(text("2024-01-01T10:00:00+05Z"), "none");
  EXPECT_EQ(text("2024-01-01T00:00:00Zjunk"), "2024-01-01T00:00:00Z");
  EXPECT_EQ(text("2024-01-01T00:00:00.1234567895Z"), "2024-01-01T00:00:00.123456790Z");
}

TEST(TextReaders, RecordIds) {
  const auto text = [](std::string_view s) -> std::string {
    const auto r = parse_record_id_text(s);
    return r ? r->to_sql() : "none";
  };
  EXPECT_EQ(text("user:1"), "user:1");
  EXPECT_EQ(text("user:-7"), "user:-7");
  EXPECT_EQ(text("user:abc"), "user:abc");
  EXPECT_EQ(text("user:`a b`"), "user:`a b`");
  EXPECT_EQ(text("`my table`:⟨x\\⟩y⟩"), "`my table`:`x⟩y`");
  EXPECT_EQ(text("user:u'550e8400-e29b-41d4-a716-446655440000'"),
            "user:u'550e8400-e29b-41d4-a716-446655440000'");
  EXPECT_EQ(text("user:99999999999999999999"), "none");
  EXPECT_EQ(text("user:"), "none");
  EXPECT_EQ(text("user"), "none");
  EXPECT_EQ(text("1:1"), "none");
  EXPECT_EQ(text("user:[1, 2]"), "none");  // array keys need the query-language parser
}

TEST(ValueOps, SearchOffsets) {
  EXPECT_TRUE(offsets_to_object({}).is_none());
  SearchOffsets offsets;
  offsets[2][5] = 9;
  offsets[2][0] = 3;
  offsets[10] = {};
  EXPECT_EQ(offsets_to_object(offsets).to_sql(),
            "{ \"10\": [], \"2\": [{ e: 3, s: 0 }, { e: 9, s: 5 }] }");
}

TEST(ValueOps, Transpose) {
  EXPECT_EQ(Value(transpose({A({I(1), I(2)}), A({I(3)})})).to_sql(), "[[1, 3], [2, NONE]]");
  EXPECT_EQ(Value(transpose({I(1), A({I(2), I(3)})})).to_sql(), "[[1, 2], [NONE, 3]]");
  EXPECT_EQ(Value(transpose({})).to_sql(), "[]");
  EXPECT_EQ(Value(transpose({A({}), A({})})).to_sql(), "[]");
}

TEST(ValueOps, IntegerRanges) {
  auto r = coerce_to_i64_range(Range(Bound<Value>::included(I(1)), Bound<Value>::included(F(5.0))));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->start.kind(), BoundKind::Included);
  EXPECT_EQ(*r->start.value(), 1);
  EXPECT_EQ(*r->end.value(), 5);
  auto open = coerce_to_i64_range(Range(Bound<Value>(), Bound<Value>::excluded(D("3"))));
  ASSERT_TRUE(open.has_value());
  EXPECT_TRUE(open->start.is_unbounded());
  EXPECT_EQ(open->end.kind(), BoundKind::Excluded);
  EXPECT_EQ(coerce_to_i64_range(Range(Bound<Value>::included(F(1.5)), Bound<Value>::excluded(I(3))))
                .error()
                .message(),
            "Expected `int` but found `1.5f` when coercing an element of `range<int>`");
}

TEST(ValueOps, GenerationLimit) {
  EXPECT_EQ(generation_allocation_limit_from(std::nullopt), 1U << 20);
  EXPECT_EQ(generation_allocation_limit_from("10"), 1U << 10);
  EXPECT_EQ(generation_allocation_limit_from("40"), 1U << 28);
  EXPECT_EQ(generation_allocation_limit_from("99999999999999999999999"), 1U << 28);
  EXPECT_EQ(generation_allocation_limit_from("x"), 1U << 20);
  EXPECT_EQ(generation_allocation_limit_from("-3"), 1U << 20);
}

}  // namespace
}  // namespace mervik::val
