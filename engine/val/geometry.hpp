#pragma once
// Geometry: Point, Line, Polygon, MultiPoint, MultiLine, MultiPolygon and Collection, in this
// order (numbered 0 to 6, the same as GeometryKind). Coordinates are 64-bit floats.
//
// Equality uses ordinary float equality (NaN never equal, -0.0 equals 0.0). The order `cmp` can
// answer Incomparable (a NaN on the deciding axis); `total_cmp` is the strict weak order used by
// sorts and sets, ordering NaN after every number and all NaNs alike.
// Collections nest; comparison and equality recurse once per nesting level.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/val/geometry_kind.hpp"
#include "engine/val/ordering.hpp"

namespace mervik::val {

struct Point {
  double x = 0.0;
  double y = 0.0;
};
struct Line {
  std::vector<Point> points;
};
struct Polygon {
  Line exterior;
  std::vector<Line> interiors;
};
struct MultiPoint {
  std::vector<Point> points;
};
struct MultiLine {
  std::vector<Line> lines;
};
struct MultiPolygon {
  std::vector<Polygon> polygons;
};
class Geometry;
struct GeometryCollection {
  std::vector<Geometry> geometries;
};

class Geometry {
 public:
  using Variant =
      std::variant<Point, Line, Polygon, MultiPoint, MultiLine, MultiPolygon, GeometryCollection>;

  Geometry() = default;                                 // the point (0, 0)
  Geometry(Point p) : v_(p) {}                          // NOLINT
  Geometry(Line l) : v_(std::move(l)) {}                // NOLINT
  Geometry(Polygon p) : v_(std::move(p)) {}             // NOLINT
  Geometry(MultiPoint m) : v_(std::move(m)) {}          // NOLINT
  Geometry(MultiLine m) : v_(std::move(m)) {}           // NOLINT
  Geometry(MultiPolygon m) : v_(std::move(m)) {}        // NOLINT
  Geometry(GeometryCollection c) : v_(std::move(c)) {}  // NOLINT

  GeometryKind kind() const noexcept { return static_cast<GeometryKind>(v_.index()); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  template <typename T>
  T* get_if() noexcept {
    return std::get_if<T>(&v_);
  }

  // "geometry<point>", "geometry<line>", ... "geometry<collection>".
  std::string_view kind_name() const noexcept;

  static bool eq(const Geometry& a, const Geometry& b) noexcept;
  // Shapes by their order; same shapes by coordinates in order (a polygon by its interior rings
  // first, then its exterior ring), the first pair not Equal deciding (Incomparable included),
  // then the shorter sequence first. Collections member by member, then by length.
  static Ordering cmp(const Geometry& a, const Geometry& b) noexcept;
  // As `cmp`, with coordinates compared NaN-last (all NaNs equivalent): a strict weak order.
  static std::weak_ordering total_cmp(const Geometry& a, const Geometry& b) noexcept;

  friend bool operator==(const Geometry& a, const Geometry& b) noexcept { return eq(a, b); }

  // One line: "(x, y)" for a point, "{ type: 'LineString', coordinates: [[x, y], ...] }" and the
  // like for the other shapes.
  void fmt_sql(std::string& out) const;

 private:
  Variant v_;
};

}  // namespace mervik::val
