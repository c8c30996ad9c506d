#include "engine/ctx/error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mervik {
namespace {

using val::Value;

struct Case {
  Error error;
  std::string message;
};

TEST(Error, Messages) {
  std::vector<Case> cases;
  cases.push_back({Error::thrown("boom"), "An error occurred: boom"});
  cases.push_back({Error(ErrorKind::NsEmpty), "Specify a namespace to use"});
  cases.push_back({Error::unreachable("x"), "The database encountered unreachable logic: x"});
  cases.push_back({Error::internal("x"), "Internal database error: x"});
  cases.push_back({Error::invalid_regex("a\"b"), "Invalid regular expression: \"a\\\"b\""});
  cases.push_back({Error(ErrorKind::InvalidContent, {Value::from_string("s")}),
                   "Cannot use 's' in a CONTENT clause"});
  cases.push_back(
      {Error(ErrorKind::InvalidTimeout, {std::uint64_t{0}}), "Invalid timeout: 0 seconds"});
  cases.push_back({Error(ErrorKind::QueryTimedout, {val::Duration{}}),
                   "The query was not executed because it exceeded the timeout: 0ns"});
  cases.push_back({Error(ErrorKind::QueryTooLarge),
                   "Size of query script exceeded maximum supported size of 4,294,967,295 bytes."});
  cases.push_back(
      {Error(ErrorKind::MlNotFound, {std::string("m")}), "The model 'ml::m' does not exist"});
  cases.push_back(
      {Error(ErrorKind::PaNotFound, {std::string("p")}), "The param '$p' does not exist"});
  cases.push_back(
      {Error(ErrorKind::CgNotFound, {std::string("c")}), "The config for c does not exist"});
  cases.push_back(
      {Error(ErrorKind::UserDbNotFound, {std::string("u"), std::string("ns"), std::string("db")}),
       "The user 'u' does not exist in the database 'db'"});
  cases.push_back(
      {Error(ErrorKind::AzInUse, {std::string("az"), std::string("tb"), std::string("ix")}),
       "The analyzer 'az' is in use by index 'ix' on table 'tb' and cannot be removed"});
  cases.push_back({Error(ErrorKind::ApMethodDuplicate, {std::string("/p"), std::string("get")}),
                   "The method 'get' is defined in more than one FOR clause on api '/p'"});
  cases.push_back({Error(ErrorKind::AccessGrantDbNotFound, {std::string("ac"), std::string("gr"),
                                                            std::string("ns"), std::string("db")}),
                   "The access grant 'gr' does not exist for 'ac' in the database 'db'"});
  cases.push_back({Error(ErrorKind::TableCheck, {std::string("t:1"), true, std::string("normal")}),
                   "Found record: `t:1` which is a relation, but expected a normal"});
  cases.push_back(
      {Error(ErrorKind::TableCheck, {std::string("t:1"), false, std::string("relation")}),
       "Found record: `t:1` which is not a relation, but expected a relation"});
  cases.push_back(
      {Error(ErrorKind::FieldValue,
             {std::string("t:1"), std::string("1"), QlText{"a.b", "a.b"}, std::string("string")}),
       "Found 1 for field `a.b`, with record `t:1`, but field must conform to: string"});
  cases.push_back(
      {Error(ErrorKind::RecordExists, {val::RecordId{"t", val::RecordIdKey(val::Strand("123"))}}),
       "Database record `t:`123`` already exists"});
  cases.push_back(
      {Error(ErrorKind::FieldCoerce, {std::string("t:1"), std::string("f"),
                                      val::Box<val::CoerceError>(val::CoerceError::invalid_kind(
                                          Value::from_int(1), "string"))}),
       "Couldn't coerce value for field `f` of `t:1`: Expected `string` but found `1`"});
  cases.push_back({Error::coerce(val::CoerceError::invalid_kind(Value::from_string("3"), "int")),
                   "Expected `int` but found `'3'`"});
  cases.push_back({Error::cast(val::CastError::invalid_kind(Value(), "bool")),
                   "Could not cast into `bool` using input `NONE`"});
  cases.push_back({Error::try_add("1", "a"), "Cannot perform addition with '1' and 'a'"});
  cases.push_back({Error::try_pow("1", "a"), "Cannot raise the value '1' with 'a'"});
  cases.push_back({Error::try_neg("a"), "Cannot negate the value 'a'"});
  cases.push_back({Error::try_from("a", "i64"), "Cannot convert from 'a' to 'i64'"});
  cases.push_back(
      {Error::arithmetic_overflow("1w + +262142-12-31T00:00:00Z"),
       "Failed to compute: \"1w + +262142-12-31T00:00:00Z\", as the operation results in an "
       "arithmetic overflow."});
  cases.push_back({Error::arithmetic_negative_overflow("1 - 2"),
                   "Failed to compute: \"1 - 2\", as the operation results in a negative value."});
  cases.push_back({Error::invalid_function_arguments("math::max", "Missing an argument"),
                   "Incorrect arguments for function math::max(). Missing an argument"});
  cases.push_back(
      {Error::computation_depth_exceeded(),
       "Reached excessive computation depth due to functions, subqueries, or computed values"});
  cases.push_back({Error(ErrorKind::BucketPermissions, {std::string("b"), BucketOperation::Delete}),
                   "You don't have permission to delete this file in the `b` bucket"});
  cases.push_back({Error(ErrorKind::IamError, {IamError(IamError::NotAllowed{"a", "b", "c"})}),
                   "IAM error: Not enough permissions to perform this action"});
  cases.push_back({Error(ErrorKind::ApiError, {ApiError::request_body_too_large(Bytesize{1536})}),
                   "An API error occurred: Invalid request body: The body exceeded the max payload "
                   "size of 1kb512b"});
  cases.push_back(
      {Error(ErrorKind::ApiError,
             {ApiError::with_texts(ApiError::Kind::InvalidHeaderValue, {"x-a", "bad"})}),
       "An API error occurred: Invalid header value for x-a: bad"});
  cases.push_back(
      {Error(ErrorKind::InvalidVectorDistance,
             {QlText{"[1]", "SharedVector([1], 7)"}, QlText{"[2]", "SharedVector([2], 9)"},
              std::numeric_limits<double>::quiet_NaN()}),
       "Unable to compute distance.The calculated result is not a valid number: NaN. Vectors: "
       "SharedVector([1], 7) - SharedVector([2], 9)"});
  cases.push_back(
      {Error(ErrorKind::OutdatedStorageVersion, {std::uint64_t{2}, std::uint64_t{1}}),
       "The data stored on disk is out-of-date with this version (Expected: 2, Actual: 1). Please "
       "follow the upgrade guides in the documentation, or use a clean storage directory if this "
       "is "
       "intended to be a new instance"});
  cases.push_back({Error(ErrorKind::Kvs,
                         {InnerError::text_only("Transaction conflict", "TransactionConflict")}),
                   "There was a problem with the key-value store: Transaction conflict"});
  for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message) << c.error.name();
}

TEST(Error, DiagnosticForms) {
  EXPECT_EQ(Error::thrown("x").debug(), "Thrown(\"x\")");
  EXPECT_EQ(Error(ErrorKind::NsEmpty).debug(), "NsEmpty");
  EXPECT_EQ(Error(ErrorKind::UserDbNotFound, {std::string("u"), std::string("n"), std::string("d")})
                .debug(),
            "UserDbNotFound { name: \"u\", ns: \"n\", db: \"d\" }");
  EXPECT_EQ(Error(ErrorKind::InvalidTimeout, {std::uint64_t{5}}).debug(), "InvalidTimeout(5)");
}

TEST(Error, KindsAreDeclaredInOrder) {
  EXPECT_EQ(static_cast<int>(ErrorKind::Unreachable), 0);
  EXPECT_EQ(static_cast<int>(ErrorKind::Coerce), 95);
  EXPECT_EQ(static_cast<int>(ErrorKind::ArithmeticOverflow), 194);
  EXPECT_EQ(static_cast<int>(ErrorKind::ComputedFieldCannotBeIndexed), 229);
  for (std::size_t i = 0; i < kErrorKindCount; ++i) {
    EXPECT_FALSE(Error::kind_name(static_cast<ErrorKind>(i)).empty());
  }
  EXPECT_EQ(Error::kind_name(ErrorKind::Storekey), "Storekey");
}

struct FakeKvsError {
  int code;
};

TEST(Error, CausesAndFields) {
  const Error kvs(ErrorKind::Kvs, {InnerError::of(FakeKvsError{7}, "conflict", "Conflict")});
  ASSERT_NE(kvs.source_as<FakeKvsError>(), nullptr);
  EXPECT_EQ(kvs.source_as<FakeKvsError>()->code, 7);
  EXPECT_EQ(Error::thrown("x").inner(), nullptr);
  const Error c = Error::coerce(val::CoerceError::invalid_kind(Value::from_int(1), "string"));
  ASSERT_NE(c.coerce_error(), nullptr);
  const Error f = Error::invalid_function("f", "m");
  ASSERT_NE(f.field("name"), nullptr);
  EXPECT_EQ(std::get<std::string>(*f.field("name")), "f");
  EXPECT_EQ(f.field("nope"), nullptr);
}

TEST(ErrorDeathTest, WrongFieldsAreABug) {
  EXPECT_DEATH(Error(ErrorKind::Thrown, {std::uint64_t{1}}), "BUG");
  EXPECT_DEATH(Error(ErrorKind::Thrown), "BUG");
}

TEST(Bytesize, Text) {
  EXPECT_EQ(Bytesize{1024}.to_string(), "1kb");
  EXPECT_EQ(Bytesize{1536}.to_string(), "1kb512b");
  EXPECT_EQ(Bytesize{1048576}.to_string(), "1mb");
  EXPECT_EQ(Bytesize{1ULL << 60}.to_string(), "1024pb");
  EXPECT_EQ(Bytesize{0}.to_string(), "");
  EXPECT_EQ(ApiError::invalid_status_code(-1).message(),
            "Invalid HTTP status code: -1. Must be between 100 and 599");
}

}  // namespace
}  // namespace mervik
