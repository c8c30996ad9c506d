#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/exec/field_expression_segments.hpp"
#include "engine/exec/field_walk.hpp"
#include "engine/exec/idiom_expr.hpp"
#include "engine/exec/literal_exprs.hpp"
#include "engine/revision/record_reads.hpp"
#include "tests/engine/exec/stored_records.hpp"

namespace mervik::exec {
namespace {

using testing::array;
using testing::object;
using testing::rev1_record;
using testing::rev2_record;
using val::Value;
using Op = BinaryOperator::Kind;

// The header of a record's data value; the record must outlive it.
std::optional<revision::OptimisedHeader> open_record(const revision::Buffer& record) {
  auto data = revision::borrow_record_data(record);
  if (!data) return std::nullopt;
  revision::Reader in(*data);
  auto h = revision::read_optimised_header(in);
  if (!h) return std::nullopt;
  return std::move(*h);
}

std::vector<PathSegment> segments(std::initializer_list<const char*> names) {
  std::vector<PathSegment> out;
  for (const char* n : names) out.push_back(PathSegment::from_str(n));
  return out;
}

CompareLeaf leaf(Op op, Value literal, bool swapped = false) {
  CompareLeaf l{op, std::move(literal), nullptr, swapped, nullptr};
  l.encoded = encoded_literal(l.literal);
  return l;
}

TEST(PathSegment, TextAndStoredKeyForms) {
  struct Case {
    std::size_t length;
    bool inline_text;
    std::vector<std::uint8_t> prefix;
  };
  const Case cases[] = {
      {0, true, {0x00}},           {23, true, {23}},
      {24, false, {24}},           {250, false, {250}},
      {251, false, {251, 251, 0}}, {70000, false, {252, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    const std::string name(c.length, 'k');
    for (const PathSegment& s :
         {PathSegment::from_str(name), PathSegment::from_string(std::string(name))}) {
      EXPECT_EQ(s.utf8().view(), name);
      EXPECT_EQ(s.utf8().is_inline(), c.inline_text) << c.length;
      ASSERT_EQ(s.wire().size(), c.prefix.size() + c.length) << c.length;
      EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), s.wire().begin())) << c.length;
      EXPECT_EQ(s.wire().back() == 'k', c.length > 0);
    }
  }
  // Ordered by stored key: the shorter length prefix first.
  EXPECT_LT(PathSegment::from_str("b"), PathSegment::from_str("aa"));
  EXPECT_EQ(PathSegment::from_str("x"), PathSegment::from_string("x"));
}

struct NamedField final : PhysicalExpr {
  std::optional<std::string_view> simple_field_name() const noexcept override { return "solo"; }
};
struct OtherPart final : PhysicalPart {};

TEST(PathSegment, SegmentsOfFieldExpressions) {
  auto field = [](const char* n) { return std::make_shared<FieldPart>(val::Strand(n)); };
  const auto names = [](const std::optional<std::vector<PathSegment>>& s) {
    std::vector<std::string> out;
    for (const auto& seg : *s) out.emplace_back(seg.utf8().view());
    return out;
  };
  const IdiomExpr abc(nullptr, {field("a"), field("b"), field("c")});
  EXPECT_EQ(names(segments_of_field_expression(abc)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(names(segments_of_field_expression(NamedField{})), std::vector<std::string>{"solo"});

  const IdiomExpr with_index(nullptr, {field("a"), std::make_shared<OtherPart>(), field("b")});
  const IdiomExpr with_start(std::make_shared<LiteralExpr>(Value::from_int(1)), {field("a")});
  EXPECT_FALSE(segments_of_field_expression(with_index));
  EXPECT_FALSE(segments_of_field_expression(with_start));
  EXPECT_FALSE(segments_of_field_expression(LiteralExpr(Value::from_string("a"))));
}

// Eight or more fields make a stored object indexed; fewer keep it plain.
Value big_object() {
  val::Object o;
  for (int i = 0; i < 10; ++i) o.insert(val::Strand("f" + std::to_string(i)), Value::from_int(i));
  return Value(std::move(o));
}

Value sample_record() {
  return object({{"a", Value::from_int(1)},
                 {"b", Value::from_string("x")},
                 {"n", object({{"c", Value::from_int(5)}, {"s", Value::from_string("t")}})},
                 {"arr", array({Value::from_int(1)})},
                 {"none", Value()},
                 {"big", big_object()}});
}

TEST(FieldWalk, OutcomesOnRecordsOfBothRevisions) {
  struct Case {
    std::vector<const char*> prefix;
    std::vector<const char*> leaf;
    Op op;
    Value literal;
    WalkOutcome expected;
  };
  const Case cases[] = {
      {{}, {"a"}, Op::Equal, Value::from_int(1), WalkOutcome::True},
      {{}, {"a"}, Op::Equal, Value::from_float(1.0), WalkOutcome::True},
      {{}, {"a"}, Op::Equal, Value::from_int(2), WalkOutcome::False},
      {{}, {"a"}, Op::MoreThan, Value::from_int(0), WalkOutcome::True},
      {{}, {"b"}, Op::LessThan, Value::from_string("y"), WalkOutcome::True},
      {{}, {"b"}, Op::NotEqual, Value::from_string("x"), WalkOutcome::False},
      {{}, {"n", "c"}, Op::MoreThanEqual, Value::from_int(5), WalkOutcome::True},
      {{"n"}, {"c"}, Op::Equal, Value::from_int(5), WalkOutcome::True},
      {{"n", "s"}, {}, Op::Equal, Value::from_string("t"), WalkOutcome::True},
      {{}, {"big", "f9"}, Op::Equal, Value::from_int(9), WalkOutcome::True},
      {{}, {"big", "f10"}, Op::Equal, Value::from_int(9), WalkOutcome::Absent},
      {{}, {"missing"}, Op::Equal, Value(), WalkOutcome::Absent},
      {{}, {"n", "missing"}, Op::Equal, Value(), WalkOutcome::Absent},
      {{}, {"b", "c"}, Op::Equal, Value(), WalkOutcome::Undecidable},
      {{}, {"arr", "c"}, Op::Equal, Value(), WalkOutcome::Undecidable},
      {{}, {"none", "c"}, Op::Equal, Value(), WalkOutcome::Undecidable},
      {{}, {}, Op::Equal, Value(), WalkOutcome::Undecidable},
      {{}, {"a"}, Op::Add, Value::from_int(1), WalkOutcome::NotApplicable},
      {{}, {"arr"}, Op::Contain, Value::from_int(1), WalkOutcome::NotApplicable},
  };
  const Value data = sample_record();
  const revision::Buffer records[] = {rev2_record(data), *rev1_record(data)};
  for (const auto& record : records) {
    const auto start = open_record(record);
    ASSERT_TRUE(start);
    for (const Case& c : cases) {
      std::vector<PathSegment> prefix_owned;
      for (const char* p : c.prefix) prefix_owned.push_back(PathSegment::from_str(p));
      std::vector<const PathSegment*> prefix;
      for (const auto& p : prefix_owned) prefix.push_back(&p);
      std::vector<PathSegment> leaf_segments;
      for (const char* p : c.leaf) leaf_segments.push_back(PathSegment::from_str(p));
      const SegmentPath path{prefix, leaf_segments};
      const std::string label =
          fmt::format("rev{} {}+{} {}", record[0] == 2 ? 2 : 1, fmt::join(c.prefix, "."),
                      fmt::join(c.leaf, "."), c.literal.to_sql());
      EXPECT_EQ(walk_compare(*start, path, leaf(c.op, c.literal)), c.expected) << label;
    }
  }
}

TEST(FieldWalk, MembershipAndEvaluate) {
  const Value data = sample_record();
  const revision::Buffer records[] = {rev2_record(data), *rev1_record(data)};
  const auto in_set = [](Op op) {
    return MembershipLeaf{op, LiteralSet({Value::from_string("x"), Value::from_int(7)})};
  };
  const auto path_b = segments({"b"});
  const auto path_a = segments({"a"});
  const auto path_nc = segments({"n", "c"});
  const auto path_missing = segments({"zz"});
  for (const auto& record : records) {
    const auto start = open_record(record);
    ASSERT_TRUE(start);
    EXPECT_EQ(walk_membership(*start, {{}, path_b}, in_set(Op::Inside)), WalkOutcome::True);
    EXPECT_EQ(walk_membership(*start, {{}, path_b}, in_set(Op::NotInside)), WalkOutcome::False);
    EXPECT_EQ(walk_membership(*start, {{}, path_a}, in_set(Op::Inside)), WalkOutcome::False);
    EXPECT_EQ(walk_membership(*start, {{}, path_a}, in_set(Op::Equal)), WalkOutcome::NotApplicable);
    EXPECT_EQ(walk_membership(*start, {{}, path_missing}, in_set(Op::Inside)), WalkOutcome::Absent);

    // The predicate sees the header of the value found: answer its variant id.
    const auto variant_of = [](const void* ctx, const revision::OptimisedHeader& h) {
      return static_cast<std::uint8_t>(h.variant + *static_cast<const int*>(ctx));
    };
    const int offset = 100;
    const auto found = walk_evaluate(*start, {{}, path_nc}, variant_of, &offset);
    EXPECT_EQ(found.status, EvaluateStatus::Answered);
    EXPECT_EQ(found.answer, 103);  // a number
    EXPECT_EQ(walk_evaluate(*start, {{}, path_missing}, variant_of, &offset).status,
              EvaluateStatus::Absent);
    EXPECT_EQ(walk_evaluate(*start, {{}, segments({"b", "c"})}, variant_of, &offset).status,
              EvaluateStatus::Undecidable);
  }
}

// A plain stored object {a: <value>} around raw value bytes.
revision::Buffer object_around(const std::vector<std::uint8_t>& value) {
  revision::Buffer payload{0x00, 0x01, 0x01, 'a'};
  revision::put_bytes(payload, value);
  revision::Buffer body{0x02};
  revision::put_u32_le(body, static_cast<std::uint32_t>(payload.size()));
  revision::put_bytes(body, payload);
  revision::Buffer out{0x02, 0x4A};
  revision::put_u32_le(out, static_cast<std::uint32_t>(body.size()));
  revision::put_bytes(out, body);
  return out;
}

TEST(FieldWalk, UnreadableFieldValues) {
  const auto path = segments({"a"});
  const auto answer = [](const void*, const revision::OptimisedHeader&) -> std::uint8_t {
    return 1;
  };
  // A number whose body holds an unknown revision: framed, but it does not decode.
  {
    const auto bytes = rev2_record(object_around({0x02, 0x43, 0x01, 0, 0, 0, 0x09}));
    const auto start = open_record(bytes);
    ASSERT_TRUE(start);
    EXPECT_EQ(walk_compare(*start, {{}, path}, leaf(Op::Equal, Value::from_int(9))),
              WalkOutcome::DecodeFailed);
    EXPECT_EQ(walk_evaluate(*start, {{}, path}, answer, nullptr).status, EvaluateStatus::Answered);
  }
  // A tag whose size class does not fit its variant: no reader opens on it.
  {
    const auto bytes = rev2_record(object_around({0x02, 0x42, 0, 0, 0, 0}));
    const auto start = open_record(bytes);
    ASSERT_TRUE(start);
    EXPECT_EQ(walk_compare(*start, {{}, path}, leaf(Op::Equal, Value::from_int(9))),
              WalkOutcome::DecodeFailed);
    EXPECT_EQ(walk_evaluate(*start, {{}, path}, answer, nullptr).status,
              EvaluateStatus::ReaderFailed);
  }
}

// Fills an object with the field under test among enough neighbours to make it plain or indexed.
Value record_with(const Value& field, std::mt19937_64& rng) {
  val::Object o;
  const std::size_t neighbours = rng() % 2 == 0 ? 2 : 9;
  for (std::size_t i = 0; i < neighbours; ++i) {
    o.insert(val::Strand("g" + std::to_string(i)), testing::random_value(rng));
  }
  o.insert(val::Strand("f"), field.clone());
  return object({{"outer", Value(std::move(o))}});
}

TEST(FieldWalk, StoredAnswersAgreeWithDecodedEvaluation) {
  std::mt19937_64 rng(20240611);
  const Op ops[] = {Op::Equal,    Op::ExactEqual,    Op::NotEqual, Op::LessThan, Op::LessThanEqual,
                    Op::MoreThan, Op::MoreThanEqual, Op::Contain,  Op::Inside,   Op::Add};
  const auto path = segments({"outer", "f"});
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const Value field = testing::random_value(rng);
    const Value literal = rng() % 4 == 0 ? field.clone() : testing::random_value(rng);
    const Op op = ops[rng() % std::size(ops)];
    const bool swapped = rng() % 2 == 0;
    const auto expected = static_cast<WalkOutcome>(test_values(op, literal, swapped, field));
    const Value data = record_with(field, rng);
    std::vector<revision::Buffer> records{rev2_record(data)};
    if (auto r1 = rev1_record(data)) records.push_back(std::move(*r1));
    for (const auto& record : records) {
      const auto start = open_record(record);
      ASSERT_TRUE(start);
      ASSERT_EQ(walk_compare(*start, {{}, path}, leaf(op, literal, swapped)), expected)
          << field.to_sql() << " op " << static_cast<int>(op) << " " << literal.to_sql()
          << (swapped ? " swapped" : "") << " rev" << static_cast<int>(record[0]);
      ++compared;
    }

    std::vector<Value> set;
    for (std::size_t n = rng() % 4; n > 0; --n) set.push_back(testing::random_value(rng));
    if (rng() % 3 == 0) set.push_back(field.clone());
    bool member = false;
    for (const Value& v : set) member = member || Value::eq(v, field);
    const auto start = open_record(records.front());
    EXPECT_EQ(walk_membership(*start, {{}, path}, MembershipLeaf{Op::Inside, LiteralSet(set)}),
              member ? WalkOutcome::True : WalkOutcome::False)
        << field.to_sql();
  }
  EXPECT_GT(compared, 3000);
}

TEST(FieldWalk, DamagedRecordsNeverBreakTheWalk) {
  std::mt19937_64 rng(7);
  const auto path_a = segments({"outer", "f"});
  const auto path_b = segments({"outer", "g1"});
  const auto answer = [](const void*, const revision::OptimisedHeader& h) -> std::uint8_t {
    return static_cast<std::uint8_t>(h.variant);
  };
  for (int i = 0; i < 4000; ++i) {
    const Value data = record_with(testing::random_value(rng, 2), rng);
    auto rev1 = rev1_record(data);
    revision::Buffer record = rng() % 2 == 0 || !rev1 ? rev2_record(data) : std::move(*rev1);
    if (record.size() > 1 && rng() % 3 == 0) record.resize(rng() % record.size());
    for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0 && !record.empty(); --flips) {
      record[rng() % record.size()] = static_cast<std::uint8_t>(rng());
    }
    const auto start = open_record(record);
    if (!start) continue;
    for (const auto& path : {path_a, path_b}) {
      (void)walk_compare(*start, {{}, path}, leaf(Op::Equal, Value::from_int(1)));
      (void)walk_membership(*start, {{}, path},
                            MembershipLeaf{Op::Inside, LiteralSet({Value::from_string("a")})});
      (void)walk_evaluate(*start, {{}, path}, answer, nullptr);
    }
  }
}

}  // namespace
}  // namespace mervik::exec
