#pragma once
// The subtraction operator on values. Both operands are consumed; collection results reuse the
// left operand's storage.
//
//   number - number      `try_sub` of numbers (overflow: TrySub with the operands' texts)
//   duration - duration  left minus right; a longer right fails with ArithmeticNegativeOverflow
//   datetime - duration, duration - datetime   the datetime moved back (`try_sub_duration`)
//   datetime - datetime  the span from right to left (`try_sub_datetime`)
//   array - array        left without every element equal to one of right's
//   array - set          left without every element the set contains
//   set - array, set - set   left with every element of right removed
// Every other pair fails with TrySub naming the two kinds ("string", "int").

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<Value, Error> try_sub(Value a, Value b);

}  // namespace mervik::val
