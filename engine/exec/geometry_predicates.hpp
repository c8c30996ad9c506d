#pragma once
// Planar predicates and coordinates of geometries, behind the INTERSECTS / OUTSIDE and
// CONTAINS / INSIDE comparisons and behind reading a geometry's coordinates.
//
// `geometry_intersects` (a, b): symmetric. Two non-collections: the OGC intersects predicate
// (they share a point, boundaries included); points compare by exact coordinates. A collection
// intersects b when some member does; an empty collection intersects nothing.
//
// `geometry_contains` (a, b), by a's variant:
//   Point        Point (exactly equal), MultiPoint (every point equals a; true when empty)
//   MultiPoint   Point (some point equals it), MultiPoint (each point of b is one of a's)
//   Line         Point, Line, MultiLine: OGC contains
//   MultiLine    Point (some line contains it), Line, MultiLine: OGC contains
//   Polygon      Point (strictly inside the exterior, strictly outside every hole), Line,
//                Polygon, MultiPolygon: OGC contains
//   MultiPolygon every non-collection kind: OGC contains
//   Collection   every member of a contains b (true when a is empty)
//   and for any other a, a Collection b: a contains every member of b (true when b is empty).
// Every other pair is false. OGC contains: no point of b outside a, and some point of b in a's
// interior (so b lying on a's boundary only is not contained).
//
// Geometries with a non-finite coordinate, and shapes the planar algorithms reject, satisfy no
// predicate apart from the exact point rules. Collections nested deeper than
// kMaxGeometryNesting satisfy nothing. Nothing here fails.
//
// `geometry_as_coordinates`: the GeoJSON coordinate layout as nested arrays of floats: a point
// [x, y]; a line [[x, y], ...]; a polygon [exterior, holes...] as lines; multi-geometries as
// arrays of their members' layouts; a collection as the array of its members' coordinates.

#include "engine/val/geometry.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

inline constexpr int kMaxGeometryNesting = 256;

bool geometry_intersects(const val::Geometry& a, const val::Geometry& b);
bool geometry_contains(const val::Geometry& a, const val::Geometry& b);
val::Value geometry_as_coordinates(const val::Geometry& geometry);

}  // namespace mervik::exec
