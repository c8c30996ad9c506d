#pragma once
// Geometries in keys: a variant byte (Point 0x02 ... Collection 0x08), then the coordinates as
// order-preserving f64 pairs. Lines, rings and point lists are sequences of coordinates; polygons
// write the exterior ring, then the interior rings as a sequence of rings; collections a sequence
// of tagged geometries. `depth` counts the nesting of the value the geometry sits in.

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_reader.hpp"
#include "engine/key/key_writer.hpp"
#include "engine/val/geometry.hpp"

namespace mervik::key {

KeyResult<void> encode_key_geometry(const val::Geometry& geometry, KeyWriter& out, int depth = 0);
KeyResult<val::Geometry> decode_key_geometry(KeyReader& in, int depth = 0);

}  // namespace mervik::key
