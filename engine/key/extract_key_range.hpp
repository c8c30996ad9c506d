#pragma once
// Scan bounds from the comparison conditions on one indexed field: the greatest lower and the
// least upper operand, ordered by their exact-form key bytes.
//
// The expression layer maps its binary operators onto `RangeOperator` (nothing for any other
// operator) and passes the operator's text form for the error message.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/key/key_bound.hpp"
#include "engine/key/key_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::key {

enum class RangeOperator : std::uint8_t { LessThan, LessThanEqual, MoreThan, MoreThanEqual };

struct RangeCondition {
  std::optional<RangeOperator> op;  // nothing: an operator other than the four comparisons
  std::string op_text;              // the operator's text form
  std::shared_ptr<const val::Value> operand;  // never null; shared into the result
};

struct ExtractedRange {
  std::optional<KeyBound> lower;
  std::optional<KeyBound> upper;
};

// An operand that cannot be encoded fails with Unencodable; another operator with Unreachable
// "Invalid operator for range extraction " followed by its text. Conditions are checked in
// order, each operand before its operator.
std::expected<ExtractedRange, KeyError> extract_key_range(
    std::span<const RangeCondition> conditions);

}  // namespace mervik::key
