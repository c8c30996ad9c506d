#pragma once
// The shared range rule of edge and reference lookups restricted to a range of far record ids:
// full keys (prefix + fk) as bounds, 0xFF after a key to step past it and its extensions.

#include <optional>

#include "engine/key/key_bytes.hpp"
#include "engine/val/record_id_key.hpp"

namespace mervik::key {

// `prefix` is everything before fk. Nothing when a bound's id cannot be encoded.
std::optional<KeyRange> foreign_id_range(const Key& prefix, const val::RecordIdKeyRange& range);

}  // namespace mervik::key
