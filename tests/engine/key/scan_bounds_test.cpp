// Scan bounds from comparison conditions, and the seen-record identity.

#include <gtest/gtest.h>

#include "engine/key/extract_key_range.hpp"
#include "engine/key/mark_record_seen.hpp"
#include "engine/key/prefix_range.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using val::Value;

RangeCondition cond(std::optional<RangeOperator> op, Value operand, std::string text = "") {
  return RangeCondition{op, std::move(text), std::make_shared<const Value>(std::move(operand))};
}

double as_double(const KeyBound& b) {
  return b.value->get_if<val::Number>()->to_f64();
}

TEST(ExtractKeyRange, PicksTheTightestBounds) {
  std::vector<RangeCondition> conditions = {
      cond(RangeOperator::MoreThan, test::int_value(5)),
      cond(RangeOperator::MoreThanEqual, test::int_value(3)),
      cond(RangeOperator::LessThanEqual, test::int_value(10)),
      cond(RangeOperator::LessThan, test::int_value(10)),
  };
  auto r = extract_key_range(conditions);
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->lower && r->upper);
  EXPECT_EQ(as_double(*r->lower), 5);
  EXPECT_FALSE(r->lower->inclusive);
  EXPECT_EQ(as_double(*r->upper), 10);
  EXPECT_FALSE(r->upper->inclusive);
  // The operand is shared with the condition, not copied.
  EXPECT_EQ(r->lower->value.get(), conditions[0].operand.get());

  std::vector<RangeCondition> only = {cond(RangeOperator::MoreThanEqual, test::int_value(3))};
  auto r2 = *extract_key_range(only);
  ASSERT_TRUE(r2.lower);
  EXPECT_EQ(as_double(*r2.lower), 3);
  EXPECT_TRUE(r2.lower->inclusive);
  EXPECT_FALSE(r2.upper);

  // Between equal operands the lower bound takes MoreThan and the upper LessThan.
  std::vector<RangeCondition> ties = {
      cond(RangeOperator::MoreThanEqual, test::int_value(4)),
      cond(RangeOperator::MoreThan, test::int_value(4)),
      cond(RangeOperator::LessThan, test::int_value(8)),
      cond(RangeOperator::LessThanEqual, test::int_value(8)),
  };
  auto r3 = *extract_key_range(ties);
  ASSERT_TRUE(r3.lower && r3.upper);
  EXPECT_FALSE(r3.lower->inclusive);
  EXPECT_FALSE(r3.upper->inclusive);
  EXPECT_TRUE(extract_key_range({}).value().lower == std::nullopt);
}

TEST(ExtractKeyRange, Failures) {
  std::vector<RangeCondition> other = {cond(RangeOperator::MoreThan, test::int_value(1)),
                                       cond(std::nullopt, test::int_value(2), "=")};
  auto r = extract_key_range(other);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), KeyError::Kind::Unreachable);
  EXPECT_EQ(r.error().display(),
            "The database encountered unreachable logic: Invalid operator for range extraction =");
  std::vector<RangeCondition> regex = {
      cond(RangeOperator::LessThan, Value(*val::Regex::parse("a")))};
  auto r2 = extract_key_range(regex);
  ASSERT_FALSE(r2);
  EXPECT_EQ(r2.error().kind(), KeyError::Kind::Unencodable);
}

TEST(MarkRecordSeen, DeliversEachRecordOnce) {
  SeenRecords seen;
  val::RecordId a{val::Strand("t"), val::RecordIdKey(std::int64_t{1})};
  val::RecordId same{val::Strand("t"), val::RecordIdKey(std::int64_t{1})};
  val::RecordId other_table{val::Strand("u"), val::RecordIdKey(std::int64_t{1})};
  EXPECT_FALSE(mark_record_seen(seen, &a));
  EXPECT_TRUE(mark_record_seen(seen, &same));
  EXPECT_FALSE(mark_record_seen(seen, &other_table));
  EXPECT_FALSE(mark_record_seen(seen, nullptr));
  // An id that cannot be encoded is never stored.
  val::RecordId regex{val::Strand("t"),
                      val::RecordIdKey(val::Array{Value(*val::Regex::parse("a"))})};
  EXPECT_FALSE(mark_record_seen(seen, &regex));
  EXPECT_FALSE(mark_record_seen(seen, &regex));
  EXPECT_EQ(seen.size(), 2u);
  // An object id with an empty key is only compared here, so it counts.
  val::Object o;
  o.insert(val::Strand(""), Value(true));
  val::RecordId empty_key{val::Strand("t"), val::RecordIdKey(std::move(o))};
  EXPECT_FALSE(mark_record_seen(seen, &empty_key));
  EXPECT_TRUE(mark_record_seen(seen, &empty_key));
}

TEST(PrefixRange, Forms) {
  Key p = test::hex("2F 21");
  EXPECT_EQ(prefix_range(p), (KeyRange{test::hex("2F 21 00"), test::hex("2F 21 FF")}));
  KeyRange fixed = fixed_width_range(p, 2);
  EXPECT_EQ(fixed.start, test::hex("2F 21 00 00"));
  EXPECT_EQ(fixed.end, test::hex("2F 21 FF FF 00"));
}

}  // namespace
}  // namespace mervik::key
