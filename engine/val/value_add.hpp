#pragma once
// The addition operator on values. Both operands are consumed; collection results reuse the
// left operand's storage.
//
//   number + number      `try_add` of numbers (overflow: TryAdd with the operands' texts)
//   string + string      the texts joined
//   duration + duration  the sum; beyond the largest duration ArithmeticOverflow "{a} + {b}"
//   duration + datetime, datetime + duration   `try_add_duration`
//   array + array        left's elements, then right's
//   array + set          left's elements, then the set's in set order
//   set + array, set + set   left with every element of right inserted
//   object + object      every key of both; right's value wins
// Every other pair fails with TryAdd naming the two kinds ("string", "int").

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<Value, Error> try_add(Value a, Value b);

}  // namespace mervik::val
