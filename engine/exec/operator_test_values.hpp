#pragma once
// `test_values`: one comparison operator applied to a field's decoded value and a literal, the
// last resort of the pre-decode filters after the stored bytes could not decide.
//
// The operands: the field's value on the left and the literal on the right, exchanged when
// `swapped` (the query wrote literal OP field). Answers:
//   Equal, NotEqual            the Equal operator's equality: as `Value::eq`, except that a
//                              string and a regular expression (either order) are equal when
//                              the expression matches somewhere in the string
//   ExactEqual                 `Value::eq`
//   the four orderings         `Value::cmp`; values without an order make them all false
//   Contain ... NoneInside     the containment tests, operands exchanged for the *Inside forms
//   any other operator         NotApplicable
// The containment tests belong to the query layer's value operators; until those exist the
// caller supplies them, and without them the containment operators answer NotApplicable (the
// caller then evaluates the condition the ordinary way).

#include <cstdint>

#include "engine/exec/binary_operator.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

enum class TestOutcome : std::uint8_t { False = 0, True = 1, NotApplicable = 2 };

// CONTAINS, CONTAINSALL and CONTAINSANY of `item(s)` in `container`.
class ContainmentTests {
 public:
  virtual ~ContainmentTests() = default;
  virtual bool contains(const val::Value& container, const val::Value& item) const = 0;
  virtual bool contains_all(const val::Value& container, const val::Value& items) const = 0;
  virtual bool contains_any(const val::Value& container, const val::Value& items) const = 0;
};

TestOutcome test_values(const BinaryOperator& op, const val::Value& literal, bool swapped,
                        const val::Value& field, const ContainmentTests* containment = nullptr);

}  // namespace mervik::exec
