#pragma once
// The JSON form of public values (one-way: nothing reads it back into typed values). Objects
// keep their members in ascending key byte order. Never fails: non-finite floats become null.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/types/public_value.hpp"

namespace mervik::types {

nlohmann::json into_json(const PublicValue& value);
// A GeoJSON-shaped object: "coordinates" (or "geometries") and "type".
nlohmann::json into_json(const PublicGeometry& geometry);

// The compact JSON text of a value as bytes. Texts that are not valid UTF-8 are written with
// U+FFFD in place of the invalid sequences rather than failing.
std::vector<std::uint8_t> encode_json_bytes(const PublicValue& value);

}  // namespace mervik::types
