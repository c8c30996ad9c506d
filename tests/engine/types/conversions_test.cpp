#include <gtest/gtest.h>

#include "engine/types/conversions.hpp"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;

std::string error_of(const auto& result) {
  EXPECT_FALSE(result.has_value());
  if (result.has_value()) return {};
  EXPECT_EQ(result.error().code, -32000);
  EXPECT_TRUE(std::holds_alternative<error_details::Internal>(result.error().details));
  EXPECT_EQ(result.error().source(), nullptr);
  return result.error().message;
}

TEST(Conversions, ErrorTexts) {
  EXPECT_EQ(std::move(ConversionError{PublicKind::String{}, PublicKind::Number{}, std::nullopt})
                .into_error()
                .message,
            "Expected string, got number");
  EXPECT_EQ(std::move(ConversionError{PublicKind::Int{}, PublicKind::array_of(PublicKind::Any{}),
                                      "too wide"})
                .into_error()
                .message,
            "Expected int, got array<any> (too wide)");
  EXPECT_EQ(std::move(OutOfRangeError{"300", "u8", std::nullopt}).into_error().message,
            "Value 300 is out of range for type u8");
  EXPECT_EQ(std::move(OutOfRangeError{"300", "u8", "bytes"}).into_error().message,
            "Value 300 is out of range for type u8 (bytes)");
}

TEST(Conversions, StringsSizesFloatsAndDatetimes) {
  EXPECT_EQ(*string_from_public_value(S("x")), "x");
  EXPECT_EQ(error_of(string_from_public_value(I(5))), "Expected string, got number");
  EXPECT_EQ(error_of(string_from_public_value(arr({}))), "Expected string, got array<any>");

  EXPECT_EQ(*u64_from_public_value(I(0)), 0u);
  EXPECT_EQ(*u64_from_public_value(I(7)), 7u);
  EXPECT_EQ(error_of(u64_from_public_value(F(2.0))), "Expected number, got number");
  EXPECT_EQ(error_of(u64_from_public_value(D("2"))), "Expected number, got number");
  EXPECT_EQ(error_of(u64_from_public_value(I(-3))), "Value -3 is out of range for type usize");
  EXPECT_EQ(error_of(u64_from_public_value(S("3"))), "Expected number, got string");

  EXPECT_EQ(*f64_from_public_value(F(1.0)), 1.0);
  EXPECT_EQ(error_of(f64_from_public_value(I(1))), "Expected float, got number");
  EXPECT_EQ(datetime_from_public_value(dt(5))->timestamp(), 5);
  EXPECT_EQ(error_of(datetime_from_public_value(S("2024-01-01"))), "Expected datetime, got string");
}

TEST(Conversions, RecordIds) {
  struct Ok {
    PublicValue in;
    std::string table;
    PublicRecordIdKey key;
  };
  const Ok ok[] = {
      {S("person:alpha:x"), "person", std::string("alpha:x")},
      {S("person:123"), "person", std::string("123")},
      {S(":x"), "", std::string("x")},
      {S("t:"), "t", std::string("")},
      {rid("t", std::int64_t{1}), "t", std::int64_t{1}},
      {arr({S("t:1"), I(5)}), "t", std::string("1")},
      {obj({{"id", S("t:a")}, {"name", S("n")}}), "t", std::string("a")},
      {obj({{"id", arr({obj({{"id", rid("u", std::int64_t{2})}})})}}), "u", std::int64_t{2}},
  };
  for (const auto& c : ok) {
    auto r = record_id_from_public_value(c.in);
    ASSERT_TRUE(r.has_value()) << r.error().message;
    EXPECT_EQ(r->table, c.table);
    EXPECT_TRUE(eq(r->key, c.key));
  }
  const std::pair<PublicValue, std::string> bad[] = {
      {S("abc"), "Invalid record id: abc"},
      {arr({}), "Invalid record id: array is empty"},
      {arr({arr({})}), "Invalid record id: array is empty"},
      {obj({{"name", S("x")}}), "Invalid record id"},
      {B(true), "Expected record, got bool"},
      {arr({I(1)}), "Expected record, got number"},
  };
  for (const auto& [in, message] : bad)
    EXPECT_EQ(error_of(record_id_from_public_value(in)), message);

  // Nesting is followed in a loop.
  PublicValue deep = S("t:k");
  for (int i = 0; i < 2000; ++i) deep = wrap(std::move(deep));
  EXPECT_EQ(record_id_from_public_value(std::move(deep))->table, "t");
}

TEST(Conversions, RecordIdPairs) {
  auto pairs =
      read_record_id_pairs({arr({S("a:1"), rid("b", std::int64_t{2})}), arr({S("c:3"), S("d:4")})});
  ASSERT_TRUE(pairs.has_value());
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ((*pairs)[0].first.table, "a");
  EXPECT_EQ((*pairs)[0].second.table, "b");
  EXPECT_EQ((*pairs)[1].second.table, "d");

  EXPECT_EQ(error_of(read_record_id_pairs({S("x")})), "Expected [record, record], got string");
  EXPECT_EQ(error_of(read_record_id_pairs({arr({I(1)})})),
            "Length mismatch for (rudiride_types::value::record_id::RecordId, "
            "rudiride_types::value::record_id::RecordId): expected 2, got 1");
  EXPECT_EQ(error_of(read_record_id_pairs({arr({B(true), S("a:1")})})),
            "Failed to convert to [record, record]: Expected record, got bool");
  // The first failure ends the reading: the second element's error never shows.
  EXPECT_EQ(error_of(read_record_id_pairs({arr({S("nocolon"), S("a:1")}), S("x")})),
            "Failed to convert to [record, record]: Invalid record id: nocolon");
}

TEST(PublicErrorType, CausesAndTextForms) {
  PublicError outer(-1, "outer", error_details::Query{});
  outer = std::move(outer).with_cause(PublicError::internal("first"));
  outer = std::move(outer).with_cause(
      std::move(PublicError::internal("second")).with_cause(PublicError::internal("third")));
  EXPECT_EQ(outer.what(), "outer");
  ASSERT_NE(outer.source(), nullptr);
  EXPECT_EQ(outer.source()->what(), "second");
  ASSERT_NE(outer.source()->source(), nullptr);
  EXPECT_EQ(outer.source()->source()->what(), "third");
  EXPECT_EQ(outer.source()->source()->source(), nullptr);

  EXPECT_EQ(PublicError(1, "m", error_details::Query{}).debug_text(),
            "Error { code: 1, message: \"m\", details: Query(None), cause: None }");
  PublicError timed(2, "t", error_details::Query{QueryError{QueryError::Kind::TimedOut, {5, 0}}});
  EXPECT_EQ(timed.debug_text(),
            "Error { code: 2, message: \"t\", details: Query(Some(TimedOut { duration: Duration "
            "{ secs: 5, nanos: 0 } })), cause: None }");
  EXPECT_EQ(std::move(PublicError(3, "a", error_details::Thrown{}))
                .with_cause(PublicError(4, "b", error_details::Internal{}))
                .debug_text(),
            "Error { code: 3, message: \"a\", details: Thrown, cause: Some(Error { code: 4, "
            "message: \"b\", details: Internal, cause: None }) }");

  // Long chains copy and release without recursion.
  PublicError chain = PublicError::internal("0");
  for (int i = 1; i < 100'000; ++i) {
    chain = std::move(PublicError::internal(std::to_string(i))).with_cause(std::move(chain));
  }
  PublicError copy = chain;
  EXPECT_EQ(copy.what(), "99999");
  EXPECT_EQ(copy.source()->what(), "99998");
}

}  // namespace
}  // namespace mervik::types
