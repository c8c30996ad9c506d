#pragma once
// Whether a value counts as true: a Bool as it is; numbers and durations when not zero; strings,
// arrays, sets, objects and byte strings when not empty; datetimes, UUIDs, geometries and record
// ids always; NONE, NULL, tables, files, regular expressions, ranges and closures never.

#include "engine/val/value.hpp"

namespace mervik::expr {

bool is_truthy(const val::Value& v) noexcept;

}  // namespace mervik::expr
