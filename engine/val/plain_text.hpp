#pragma once
// The plain text of a value, for people and text-building functions (joins, table names built
// from values): a String is its contents unchanged; a Datetime its RFC 3339 text; a Uuid its
// lower-case hyphenated text; every other value its query-language text (nested strings quoted,
// NONE as "NONE").
//
// Values as literal expressions (`Value::into_literal`, arrays, objects and record-id keys as
// literal nodes) belong to the expression tree, which builds them from these values.

#include <string>

#include "engine/val/value.hpp"

namespace mervik::val {

std::string to_raw_string(const Value& v);
void append_raw_string(const Value& v, std::string& out);

}  // namespace mervik::val
