#pragma once
// The tests applied to the stored bytes of one field at the end of a path walk. Each tries the
// bytes first (texts and numbers without building a value, identical stored forms of plain
// scalars) and otherwise decodes the value; none of them reports an error:
//   False / True       the answer
//   NotApplicable      the operator is not one the terminal answers
//   DecodeFailed       the bytes do not hold a readable value
// Byte answers agree with the decoded ones by construction: a fast path answers only where its
// answer cannot differ from the test on the decoded value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/exec/binary_operator.hpp"
#include "engine/exec/operator_test_values.hpp"
#include "engine/revision/reader.hpp"
#include "engine/revision/value_wire.hpp"
#include "engine/revision/writer.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

enum class TerminalOutcome : std::uint8_t {
  False = 0,
  True = 1,
  NotApplicable = 2,
  DecodeFailed = 255,
};

// A literal in its stored form, shared between the arms that compare with it; null when the
// literal cannot be stored (a closure).
using EncodedLiteral = std::shared_ptr<const revision::Buffer>;
EncodedLiteral encoded_literal(const val::Value& value);

// field OP literal (literal OP field when `swapped`).
struct CompareLeaf {
  BinaryOperator op;
  val::Value literal;
  EncodedLiteral encoded;  // may be null: the byte identity test is then skipped
  bool swapped = false;
  const ContainmentTests* containment = nullptr;  // borrowed; may be null
};

TerminalOutcome compare_terminal(const CompareLeaf& leaf, revision::ByteView bytes);

// A set of literals for INSIDE / NOT INSIDE, tested by exact equality (`Value::eq`). Texts and
// numbers are hashed, everything else scanned.
class LiteralSet {
 public:
  explicit LiteralSet(std::vector<val::Value> values);

  const std::vector<val::Value>& values() const noexcept { return values_; }
  // True, False, or NotApplicable where exact equality may not be the operator's answer (a
  // text against a set holding a regular expression, which the Equal operator matches).
  TerminalOutcome contains_stored(revision::ByteView bytes) const;
  TerminalOutcome contains_value(const val::Value& value) const;

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };

  std::vector<val::Value> values_;
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
  std::unordered_set<val::Number> numbers_;
  std::vector<std::size_t> others_;  // positions in values_
  bool has_regex_ = false;
};

struct MembershipLeaf {
  BinaryOperator op;  // Inside or NotInside; any other answers NotApplicable
  LiteralSet set;
};

TerminalOutcome membership_terminal(const MembershipLeaf& leaf, revision::ByteView bytes);

// A caller's test of the value found, given a header on its stored bytes.
using EvaluatePredicate = std::uint8_t (*)(const void* context,
                                           const revision::OptimisedHeader& value);

struct TerminalEvaluation {
  bool failed = false;  // the bytes do not open as a value
  std::uint8_t answer = 0;
};

TerminalEvaluation evaluate_terminal(const void* context, EvaluatePredicate predicate,
                                     revision::ByteView bytes);

}  // namespace mervik::exec
