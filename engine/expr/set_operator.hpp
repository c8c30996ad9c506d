#pragma once
// SetOperator: how an assignment of a SET data clause combines the assigned value with the value
// already at its path. One byte; the values are those of the stored and wire forms.

#include <cstdint>
#include <string_view>

namespace mervik::expr {

enum class SetOperator : std::uint8_t {
  Assign = 0,     // "=": write the value, or delete the path when the value is NONE
  Increment = 1,  // "+=": `increment`
  Decrement = 2,  // "-=": `decrement`
  Extend = 3,     // "+?=": `extend`
};

// The operator's text in the query language.
constexpr std::string_view to_sql(SetOperator op) noexcept {
  switch (op) {
    case SetOperator::Assign:
      return "=";
    case SetOperator::Increment:
      return "+=";
    case SetOperator::Decrement:
      return "-=";
    case SetOperator::Extend:
      return "+?=";
  }
  return "=";
}

}  // namespace mervik::expr
