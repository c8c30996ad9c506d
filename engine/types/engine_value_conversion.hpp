#pragma once
// Conversion between the engine's value (`mervik::val::Value`) and the client-facing value
// (`PublicValue`). Both directions consume their input, keep every variant and walk nested
// arrays, sets, objects, ranges and record-id keys over an explicit work list, so nesting depth
// costs no stack.
//
// into_public: fails only for a closure, wherever it sits, with "Closure values cannot be
// converted to public value"; nothing partly converted is returned. Sets are re-sorted by the
// public value order (of equal neighbours the last stays), objects come out in byte order of
// their keys, and a File key gains a leading "/" unless it already has one (the empty key
// becomes "/").
//
// from_public: never fails. Texts become Strands (inline under 24 bytes), sets are re-sorted by
// the engine value order (of equal neighbours the last stays), objects are stored by key, File
// keys are taken unchanged.
//
// Regular expressions are recompiled from their pattern and byte buffers copied: neither side
// can adopt the other's shared payload.

#include <expected>
#include <string_view>

#include "engine/types/public_value.hpp"
#include "engine/val/message_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::types {

inline constexpr std::string_view kClosureIntoPublicMessage =
    "Closure values cannot be converted to public value";

std::expected<PublicValue, val::MessageError> into_public(val::Value value);
std::expected<PublicRecordIdKey, val::MessageError> record_id_key_into_public(val::RecordIdKey key);
// Collections are converted member by member; every engine shape has a public one, so this
// direction cannot fail.
PublicGeometry geometry_into_public(val::Geometry geometry);

val::Value from_public(PublicValue value);
val::RecordIdKey record_id_key_from_public(PublicRecordIdKey key);
val::Geometry geometry_from_public(PublicGeometry geometry);

}  // namespace mervik::types
