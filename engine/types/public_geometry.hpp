#pragma once
// The public geometry: Point, Line, Polygon, MultiPoint, MultiLine, MultiPolygon and Collection,
// in this order, coordinates as doubles.

#include <compare>
#include <optional>
#include <variant>
#include <vector>

namespace mervik::types {

struct PublicObject;

struct Point {
  double x = 0.0;
  double y = 0.0;
};
using LineString = std::vector<Point>;

struct Polygon {
  LineString exterior;
  std::vector<LineString> interiors;
};

class PublicGeometry;

namespace geometry {
struct Line {
  LineString points;
};
struct MultiPoint {
  std::vector<Point> points;
};
struct MultiLine {
  std::vector<LineString> lines;
};
struct MultiPolygon {
  std::vector<Polygon> polygons;
};
struct Collection {
  std::vector<PublicGeometry> geometries;
};
}  // namespace geometry

class PublicGeometry {
 public:
  using Variant = std::variant<Point, geometry::Line, Polygon, geometry::MultiPoint,
                               geometry::MultiLine, geometry::MultiPolygon, geometry::Collection>;
  Variant inner;

  PublicGeometry() = default;
  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, PublicGeometry>)PublicGeometry(T&& v)
      : inner(std::forward<T>(v)) {}

  // A GeoJSON-shaped object with exactly "type" and "coordinates" (or "geometries" for a
  // collection) becomes its geometry; anything else, however close, gives nothing.
  static std::optional<PublicGeometry> try_from_object(const PublicObject& object);
};

// Closes a ring: a non-empty ring whose last point differs from its first (a NaN coordinate
// counts as different) gets a copy of its first point appended.
void close_ring(LineString& ring);

// The partial geometry order: different variants by variant number, points by x then y;
// nothing when a comparison meets a NaN coordinate.
std::optional<std::weak_ordering> partial_cmp(const PublicGeometry& a, const PublicGeometry& b);

// Same variant and the same coordinates as doubles (a NaN coordinate is never equal).
bool eq(const PublicGeometry& a, const PublicGeometry& b);

}  // namespace mervik::types
