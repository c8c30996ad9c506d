#pragma once
// Conversions out of public values into plain typed values. Each consumes the value and gives
// the typed value or a PublicError of kind Internal, code -32000, no cause.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/types/public_error.hpp"
#include "engine/types/public_kind.hpp"
#include "engine/types/public_value.hpp"

namespace mervik::types {

// "Expected {expected}, got {actual}" with " ({detail})" when a detail is present.
struct ConversionError {
  PublicKind expected;
  PublicKind actual;
  std::optional<std::string> detail;

  PublicError into_error() &&;
};

// "Value {value} is out of range for type {type_name}" with " ({detail})" when present.
struct OutOfRangeError {
  std::string value;
  std::string type_name;
  std::optional<std::string> detail;

  PublicError into_error() &&;
};

// The text of a String value; otherwise expected string, got the value's kind.
std::expected<std::string, PublicError> string_from_public_value(PublicValue value);

// A non-negative Int; a negative one is out of range for "usize"; any other value (floats and
// decimals too) is expected number.
std::expected<std::uint64_t, PublicError> u64_from_public_value(PublicValue value);

// A record id as it is; "table:key" text split at its first colon (the key always a string
// key); the first element of a non-empty array; the "id" entry of an object. Nested arrays and
// objects are followed in a loop, so nesting depth costs no stack.
std::expected<PublicRecordId, PublicError> record_id_from_public_value(PublicValue value);

// A Datetime value; otherwise expected datetime.
std::expected<Datetime, PublicError> datetime_from_public_value(PublicValue value);

// A Float number; otherwise (integers and decimals too) expected float.
std::expected<double, PublicError> f64_from_public_value(PublicValue value);

// Reads a list of record-id pairs, each element an array of exactly two record-id values.
// Stops at the first failing element with its error; later elements are not read.
std::expected<std::vector<std::pair<PublicRecordId, PublicRecordId>>, PublicError>
read_record_id_pairs(std::vector<PublicValue> elements);

}  // namespace mervik::types
