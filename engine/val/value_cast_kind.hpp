#pragma once
// Casting to a Kind: the dispatch of the query language's cast expression over the target kind,
// the typed collection casts and the predicate that chooses an alternative of an either kind.
//
// - `cast_to_kind`: any keeps the value; none and null accept only NONE and NULL; the scalar
//   kinds call the casts of value_cast.hpp; string renders with `to_sql_string`; object and
//   function accept their own kind; table, record, geometry and file kinds with names check the
//   names (errors name them joined by "|": table<a|b>); either casts to the first alternative
//   whose `can_cast_to_kind` holds, else fails naming the whole either; literal kinds accept a
//   value matching the literal, unchanged.
// - `cast_to_array_kind`: `cast_to_array`, then the length (before any element), then each
//   element in place; errors name array<k> or array<k,n>.
// - `cast_to_set_kind`: `cast_to_array`, each element, then set order without duplicates, then
//   the length of what remains; errors name set<k> or set<k,n>.
// - `can_cast_to_kind`: never holds where the cast would fail; stricter where stated (only Array
//   values for array kinds, only Set values for set kinds, no NONE or NULL for string, no Array
//   for geometry with sub-kinds, no String for record with names).
//
// Recursion follows the nesting of the kind (an element kind, an alternative), never the depth
// of the value alone.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/val/cast_error.hpp"
#include "engine/val/kind.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<Value, CastError> cast_to_kind(Value v, const Kind& kind);
bool can_cast_to_kind(const Value& v, const Kind& kind);

std::expected<Array, CastError> cast_to_array_kind(Value v, const Kind& element,
                                                   std::optional<std::uint64_t> len);
std::expected<VecSet, CastError> cast_to_set_kind(Value v, const Kind& element,
                                                  std::optional<std::uint64_t> len);

// Whether a value matches a literal kind for a cast: the same text, the same numeric variant
// and value, the same duration or bool; arrays and objects by coercibility of their members.
bool matches_literal_for_cast(const Value& v, const KindLiteral& literal);

// "record<a|b>": the head, then the names joined by "|" between angle brackets; the head alone
// when there are no names.
std::string record_kind_text(const std::vector<Strand>& names);
std::string named_kind_text(std::string_view head, const std::vector<Strand>& names);
// "array<k>", "array<k,n>", "set<k>", "set<k,n>".
std::string collection_kind_text(std::string_view head, const Kind& element,
                                 std::optional<std::uint64_t> len);

}  // namespace mervik::val
