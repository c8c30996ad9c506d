#pragma once
// Partial reads of stored records: lend the data value of a record, follow a path of field names
// through nested objects, pick out the fields that conditions name, and test conditions on the
// stored bytes, decoding only what the bytes cannot decide.
//
// Nothing here reports an error from inside a walk: malformed or old-format bytes give
// NotWalkable / NotApplicable / Undecided, which send the caller to the full decode.
//
// A stored record at revision 2 is 02, the payload length P (4 bytes little-endian), then two
// 4-byte field offsets from the payload start (the first is 8) and the fields: the optional
// metadata and the data value. At revision 1 a record begins with its data value.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/revision/collection_walkers.hpp"
#include "engine/revision/value_codec.hpp"
#include "engine/revision/value_wire.hpp"
#include "engine/val/value.hpp"

namespace mervik::revision {

// The bytes of the record's data value, lent from `record`.
Result<ByteView> borrow_record_data(ByteView record);

// One field name of a path, as text and as stored key (length prefix and UTF-8).
struct PathName {
  std::string text;
  Buffer encoded;

  explicit PathName(std::string_view name);
};

// ---- outcomes

enum class Tri : std::uint8_t { False, True, Undecided };
enum class WalkStatus : std::uint8_t { Found, Absent, NotWalkable };
enum class Extracted : std::uint8_t { False, True, Undecided, NotApplicable };

template <class T>
struct Walked {
  WalkStatus status = WalkStatus::NotWalkable;
  std::optional<T> result;  // set when Found
};

// ---- conditions

// The operators a condition on a stored field can use.
enum class ConditionOp : std::uint8_t {
  Equal,
  ExactEqual,
  NotEqual,
  LessThan,
  LessThanEqual,
  MoreThan,
  MoreThanEqual,
  Contain,
  NotContain,
  ContainAll,
  ContainAny,
  ContainNone,
  Inside,
  NotInside,
  AllInside,
  AnyInside,
  NoneInside,
  Other,
};

struct Condition {
  ConditionOp op = ConditionOp::Equal;
  val::Value literal;
  Buffer literal_wire;  // the literal's stored form
  bool swap = false;    // the field stands on the right of the operator

  static Condition make(ConditionOp op, val::Value literal, bool swap = false);
};

// The test of a condition on a decoded field value (field left, literal right, exchanged when
// `swap`). Exact equality and the orderings are answered with the value model's equality and
// order (two values without order make the orderings false); the loose equality and containment
// operators belong to the query layer and answer Undecided until it supplies them.
using ValueTest =
    std::function<Tri(ConditionOp, const val::Value& field, const val::Value& literal, bool swap)>;
Tri test_values(ConditionOp op, const val::Value& field, const val::Value& literal, bool swap);

// The comparison of stored bytes with a literal in its stored form: equal stored forms decide
// equality; strings and integers of different stored forms decide inequality; the orderings are
// decided for a stored integer against an integer literal. Anything else is Undecided.
Tri wire_compare(ByteView field, const Condition& cond);

// A set of literals for membership tests.
struct LiteralSet {
  std::vector<val::Value> values;
  std::vector<Buffer> wires;  // sorted stored forms
  bool only_strings_and_ints = true;

  static LiteralSet make(std::vector<val::Value> values);
};
enum class Membership : std::uint8_t { Match, NoMatch, Undecided };
Membership wire_membership(ByteView field, const LiteralSet& set);

// ---- path walks (a path of at least one name)

Walked<val::Value> walk_object_path(const OptimisedHeader& value, std::span<const PathName> path);
Walked<Tri> test_condition_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                   const Condition& cond, const ValueTest& test = test_values);
Walked<Membership> test_in_set_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                       const LiteralSet& set);
// `fn` receives the header of the value found.
Walked<std::int64_t> apply_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                   const std::function<std::int64_t(const OptimisedHeader&)>& fn);

// ---- several fields at once

struct RequestedField {
  PathName name;
  std::vector<Condition> conditions;
};
// `fields` sorted by the bytes of their names.
Extracted extract_fields(const OptimisedHeader& value, std::span<const RequestedField> fields,
                         const ValueTest& test = test_values);
Walked<Extracted> extract_fields_at_path(const OptimisedHeader& value,
                                         std::span<const PathName> path,
                                         std::span<const RequestedField> fields,
                                         const ValueTest& test = test_values);

// From a whole stored record: not walkable for an empty path or one longer than `max_depth`.
Walked<val::Value> walk_record_path(ByteView record, std::span<const PathName> path,
                                    std::size_t max_depth);

// ---- arrays

// The element count of a stored array against n; Undecided for anything but an array, a damaged
// body or an operator that is not a comparison.
Tri array_length_test(const OptimisedHeader& value, ConditionOp op, std::uint64_t n);

enum class ArrayMode : std::uint8_t { Any, None, All };
Tri array_elements_test(const OptimisedHeader& value, ArrayMode mode, const LiteralSet& set);

}  // namespace mervik::revision
