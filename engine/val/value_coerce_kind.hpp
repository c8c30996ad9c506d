#pragma once
// Coercion to a Kind: the strict conversion that checks a value against a declared type. Nothing
// is parsed or rendered: numbers convert among Int, Float and Decimal, a String becomes a table
// name, and arrays and sets convert element by element; every other kind accepts only values
// already of that kind. Failures are CoerceErrors owning the value as given.
//
//   decimal  any Number: Int exactly, finite Float within range (a zero keeps its sign)
//   float    any Number, to the nearest double
//   int      Int; whole Float (saturating); whole Decimal within 64 bits
//   table    no names: a String (a Table is refused, "string"); names: String or Table named
//   record, geometry, file with names: the name, sub-kind or bucket must be listed
//   either   the first member whose `can_coerce_to_kind` holds; else the either's text
//   array    an Array; the length first (array<k,n>), then elements (array<k>)
//   set      a Set; elements (set<k>), set order without duplicates, then the length (set<k,n>)
//   literal  a value matching the literal (numbers by numeric equality), unchanged
//
// `can_coerce_to_kind` holds exactly when `coerce_to_kind` succeeds (sized sets are tested on
// the distinct elements they convert to). Recursion follows the nesting of the kind.

#include <expected>
#include <string>
#include <vector>

#include "engine/val/coerce_error.hpp"
#include "engine/val/kind.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<Value, CoerceError> coerce_to_kind(Value v, const Kind& kind);
bool can_coerce_to_kind(const Value& v, const Kind& kind);

// An Array of Numbers ("array<number>") and an Array of Strings ("array<string>"), element by
// element; a Set is refused. The first bad element fails with ElementOf naming its index.
std::expected<std::vector<Number>, CoerceError> coerce_to_number_vec(Value v);
std::expected<std::vector<std::string>, CoerceError> coerce_to_string_vec(Value v);

// An object matches an object literal when every key it holds is a literal field whose kind
// it coerces to, and every literal field it lacks allows none.
bool matches_object_literal(const Object& object, const KindLiteral::Object& literal);
// The coercion's literal match: numbers by numeric equality whatever their representation.
bool matches_literal_for_coerce(const Value& v, const KindLiteral& literal);

}  // namespace mervik::val
