#include "engine/exec/geometry_predicates.hpp"

// The geometry library's envelope code trips a false maybe-uninitialized warning once inlined
// here; it is silenced for this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <variant>

#include "engine/expr/geometry_fields.hpp"

namespace mervik::exec {

namespace {

namespace bg = boost::geometry;

using BPoint = bg::model::d2::point_xy<double>;
using BLine = bg::model::linestring<BPoint>;
using BPolygon = bg::model::polygon<BPoint>;
using BMultiPoint = bg::model::multi_point<BPoint>;
using BMultiLine = bg::model::multi_linestring<BLine>;
using BMultiPolygon = bg::model::multi_polygon<BPolygon>;
using Shape = std::variant<BPoint, BLine, BPolygon, BMultiPoint, BMultiLine, BMultiPolygon>;

using val::Geometry;
using val::GeometryCollection;
using val::Line;
using val::MultiLine;
using val::MultiPoint;
using val::MultiPolygon;
using val::Point;
using val::Polygon;

bool finite(const Point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

bool same_point(const Point& a, const Point& b) {
  return a.x == b.x && a.y == b.y;
}

// ---- conversion to the algorithms' models; nothing for a non-finite coordinate

bool convert(const Point& p, BPoint& out) {
  if (!finite(p)) return false;
  out = BPoint(p.x, p.y);
  return true;
}

bool convert(const std::vector<Point>& points, std::vector<BPoint>& out) {
  out.reserve(points.size());
  for (const Point& p : points) {
    if (!finite(p)) return false;
    out.emplace_back(p.x, p.y);
  }
  return true;
}

bool convert(const Line& l, BLine& out) {
  return convert(l.points, out);
}

bool convert(const Polygon& p, BPolygon& out) {
  if (!convert(p.exterior.points, out.outer())) return false;
  out.inners().resize(p.interiors.size());
  for (std::size_t i = 0; i < p.interiors.size(); ++i) {
    if (!convert(p.interiors[i].points, out.inners()[i])) return false;
  }
  // Rings may come open or in either orientation; the algorithms want them closed, clockwise.
  try {
    bg::correct(out);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool convert(const MultiPoint& m, BMultiPoint& out) {
  return convert(m.points, out);
}

bool convert(const MultiLine& m, BMultiLine& out) {
  out.resize(m.lines.size());
  for (std::size_t i = 0; i < m.lines.size(); ++i) {
    if (!convert(m.lines[i], out[i])) return false;
  }
  return true;
}

bool convert(const MultiPolygon& m, BMultiPolygon& out) {
  out.resize(m.polygons.size());
  for (std::size_t i = 0; i < m.polygons.size(); ++i) {
    if (!convert(m.polygons[i], out[i])) return false;
  }
  return true;
}

// The algorithms' model of each value shape.
template <class V>
struct ModelOf;
template <>
struct ModelOf<Point> {
  using type = BPoint;
};
template <>
struct ModelOf<Line> {
  using type = BLine;
};
template <>
struct ModelOf<Polygon> {
  using type = BPolygon;
};
template <>
struct ModelOf<MultiPoint> {
  using type = BMultiPoint;
};
template <>
struct ModelOf<MultiLine> {
  using type = BMultiLine;
};
template <>
struct ModelOf<MultiPolygon> {
  using type = BMultiPolygon;
};

template <class V>
std::optional<Shape> shape(const V& v) {
  typename ModelOf<V>::type out;
  if (!convert(v, out)) return std::nullopt;
  return Shape(std::move(out));
}

// The shape of a non-collection geometry.
std::optional<Shape> shape_of(const Geometry& g) {
  if (const auto* x = g.get_if<Point>()) return shape(*x);
  if (const auto* x = g.get_if<Line>()) return shape(*x);
  if (const auto* x = g.get_if<Polygon>()) return shape(*x);
  if (const auto* x = g.get_if<MultiPoint>()) return shape(*x);
  if (const auto* x = g.get_if<MultiLine>()) return shape(*x);
  if (const auto* x = g.get_if<MultiPolygon>()) return shape(*x);
  return std::nullopt;
}

// Runs one planar algorithm; a shape it rejects answers false.
template <class F>
bool guarded(F&& f) {
  try {
    return f();
  } catch (const std::exception&) {
    return false;
  }
}

// ---- intersects

// The points of a point or a multipoint; nothing for other shapes.
std::optional<std::span<const Point>> point_set(const Geometry& g) {
  if (const auto* p = g.get_if<Point>()) return std::span<const Point>(p, 1);
  if (const auto* m = g.get_if<MultiPoint>()) return std::span<const Point>(m->points);
  return std::nullopt;
}

bool intersects_plain(const Geometry& a, const Geometry& b) {
  // Points against points go by exact coordinates.
  const auto pa = point_set(a);
  const auto pb = point_set(b);
  if (pa && pb) {
    for (const Point& p : *pa) {
      for (const Point& q : *pb) {
        if (same_point(p, q)) return true;
      }
    }
    return false;
  }
  const auto sa = shape_of(a);
  const auto sb = shape_of(b);
  if (!sa || !sb) return false;
  return std::visit(
      [](const auto& x, const auto& y) {
        if (bg::is_empty(x) || bg::is_empty(y)) return false;
        return guarded([&] { return bg::intersects(x, y); });
      },
      *sa, *sb);
}

bool intersects_at(const Geometry& a, const Geometry& b, int depth) {
  if (depth > kMaxGeometryNesting) return false;
  if (const auto* c = a.get_if<GeometryCollection>()) {
    for (const Geometry& m : c->geometries) {
      if (intersects_at(m, b, depth + 1)) return true;
    }
    return false;
  }
  if (const auto* c = b.get_if<GeometryCollection>()) {
    for (const Geometry& m : c->geometries) {
      if (intersects_at(a, m, depth + 1)) return true;
    }
    return false;
  }
  return intersects_plain(a, b);
}

// ---- contains

// OGC contains of b in a (b within a), for shapes the table admits.
template <class A, class B>
bool ogc_contains(const A& a, const B& b) {
  if (bg::is_empty(a) || bg::is_empty(b)) return false;
  return guarded([&] { return bg::within(b, a); });
}

template <class AV, class BV>
bool ogc_contains_values(const AV& a, const BV& b) {
  typename ModelOf<AV>::type ba;
  typename ModelOf<BV>::type bb;
  if (!convert(a, ba) || !convert(b, bb)) return false;
  return ogc_contains(ba, bb);
}

bool contains_plain(const Geometry& a, const Geometry& b) {
  if (const auto* p = a.get_if<Point>()) {
    if (const auto* q = b.get_if<Point>()) return same_point(*p, *q);
    if (const auto* m = b.get_if<MultiPoint>()) {
      for (const Point& q : m->points) {
        if (!same_point(*p, q)) return false;
      }
      return true;
    }
    return false;
  }
  if (const auto* mp = a.get_if<MultiPoint>()) {
    const auto has = [&](const Point& q) {
      for (const Point& p : mp->points) {
        if (same_point(p, q)) return true;
      }
      return false;
    };
    if (const auto* q = b.get_if<Point>()) return has(*q);
    if (const auto* m = b.get_if<MultiPoint>()) {
      for (const Point& q : m->points) {
        if (!has(q)) return false;
      }
      return true;
    }
    return false;
  }
  if (const auto* l = a.get_if<Line>()) {
    if (const auto* q = b.get_if<Point>()) return ogc_contains_values(*l, *q);
    if (const auto* m = b.get_if<Line>()) return ogc_contains_values(*l, *m);
    if (const auto* m = b.get_if<MultiLine>()) return ogc_contains_values(*l, *m);
    return false;
  }
  if (const auto* ml = a.get_if<MultiLine>()) {
    if (const auto* q = b.get_if<Point>()) {
      for (const Line& l : ml->lines) {
        if (ogc_contains_values(l, *q)) return true;
      }
      return false;
    }
    if (const auto* m = b.get_if<Line>()) return ogc_contains_values(*ml, *m);
    if (const auto* m = b.get_if<MultiLine>()) return ogc_contains_values(*ml, *m);
    return false;
  }
  if (const auto* pg = a.get_if<Polygon>()) {
    if (const auto* q = b.get_if<Point>()) return ogc_contains_values(*pg, *q);
    if (const auto* m = b.get_if<Line>()) return ogc_contains_values(*pg, *m);
    if (const auto* m = b.get_if<Polygon>()) return ogc_contains_values(*pg, *m);
    if (const auto* m = b.get_if<MultiPolygon>()) return ogc_contains_values(*pg, *m);
    return false;
  }
  if (const auto* mpg = a.get_if<MultiPolygon>()) {
    BMultiPolygon container;
    if (!convert(*mpg, container)) return false;
    const auto sb = shape_of(b);
    if (!sb) return false;
    return std::visit([&](const auto& y) { return ogc_contains(container, y); }, *sb);
  }
  return false;
}

bool contains_at(const Geometry& a, const Geometry& b, int depth) {
  if (depth > kMaxGeometryNesting) return false;
  if (const auto* c = a.get_if<GeometryCollection>()) {
    for (const Geometry& m : c->geometries) {
      if (!contains_at(m, b, depth + 1)) return false;
    }
    return true;
  }
  if (const auto* c = b.get_if<GeometryCollection>()) {
    for (const Geometry& m : c->geometries) {
      if (!contains_at(a, m, depth + 1)) return false;
    }
    return true;
  }
  return contains_plain(a, b);
}

}  // namespace

bool geometry_intersects(const val::Geometry& a, const val::Geometry& b) {
  return intersects_at(a, b, 0);
}

bool geometry_contains(const val::Geometry& a, const val::Geometry& b) {
  return contains_at(a, b, 0);
}

val::Value geometry_as_coordinates(const val::Geometry& geometry) {
  // The path reads of the expression layer already build these layouts.
  if (auto coordinates = expr::geometry_coordinates(geometry)) return std::move(*coordinates);
  return std::move(*expr::geometry_geometries(geometry));
}

}  // namespace mervik::exec

#pragma GCC diagnostic pop
