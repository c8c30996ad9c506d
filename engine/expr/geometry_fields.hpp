#pragma once
// The fields a path reads from a geometry, in the GeoJSON shape: "type" (Point, LineString,
// Polygon, MultiPoint, MultiLineString, MultiPolygon, GeometryCollection), "coordinates" (nested
// arrays of float numbers, a point as [x, y], a polygon as its exterior ring then its interior
// rings) and, for a collection, "geometries".

#include <optional>
#include <string_view>

#include "engine/val/value.hpp"

namespace mervik::expr {

std::string_view geometry_type_name(const val::Geometry& g) noexcept;
// The coordinates of any geometry but a collection; nothing for a collection.
std::optional<val::Value> geometry_coordinates(const val::Geometry& g);
// For a collection, an array of each member's coordinates (a member collection giving the array
// of its own members'); nothing for any other geometry.
std::optional<val::Value> geometry_geometries(const val::Geometry& g);
// { type, coordinates }, or { type, geometries: [member objects] } for a collection.
val::Value geometry_object(const val::Geometry& g);

}  // namespace mervik::expr
