#include "engine/val/geometry.hpp"

#include <array>
#include <cmath>

namespace mervik::val {
namespace {

constexpr std::array<std::string_view, 7> kKindNames = {
    "geometry<point>",     "geometry<line>",         "geometry<polygon>",   "geometry<multipoint>",
    "geometry<multiline>", "geometry<multipolygon>", "geometry<collection>"};

bool eq_points(const std::vector<Point>& a, const std::vector<Point>& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].x == b[i].x && a[i].y == b[i].y)) return false;
  }
  return true;
}

bool eq_polygon(const Polygon& a, const Polygon& b) noexcept {
  if (!eq_points(a.exterior.points, b.exterior.points)) return false;
  if (a.interiors.size() != b.interiors.size()) return false;
  for (std::size_t i = 0; i < a.interiors.size(); ++i) {
    if (!eq_points(a.interiors[i].points, b.interiors[i].points)) return false;
  }
  return true;
}

// The coordinates of a non-collection shape in comparison order (a polygon's interior rings,
// then its exterior ring).
void flatten(const Geometry& g, std::vector<Point>& out) {
  const auto add = [&out](const std::vector<Point>& pts) {
    out.insert(out.end(), pts.begin(), pts.end());
  };
  const auto add_polygon = [&add](const Polygon& p) {
    for (const Line& ring : p.interiors) add(ring.points);
    add(p.exterior.points);
  };
  if (const auto* p = g.get_if<Point>()) {
    out.push_back(*p);
  } else if (const auto* l = g.get_if<Line>()) {
    add(l->points);
  } else if (const auto* p = g.get_if<Polygon>()) {
    add_polygon(*p);
  } else if (const auto* m = g.get_if<MultiPoint>()) {
    add(m->points);
  } else if (const auto* m = g.get_if<MultiLine>()) {
    for (const Line& line : m->lines) add(line.points);
  } else if (const auto* m = g.get_if<MultiPolygon>()) {
    for (const Polygon& p : m->polygons) add_polygon(p);
  }
}

// Partial order of one axis: NaN is unordered, -0.0 equals 0.0.
Ordering axis_cmp(double a, double b) noexcept {
  if (a < b) return Ordering::Less;
  if (a > b) return Ordering::Greater;
  if (a == b) return Ordering::Equal;
  return Ordering::Incomparable;
}

// Total order of one axis: NaN after every number, all NaNs alike, -0.0 equals 0.0.
Ordering axis_total(double a, double b) noexcept {
  const bool na = std::isnan(a);
  const bool nb = std::isnan(b);
  if (na || nb) return na == nb ? Ordering::Equal : (na ? Ordering::Greater : Ordering::Less);
  return axis_cmp(a, b);
}

template <bool Total>
Ordering point_cmp(const Point& a, const Point& b) noexcept {
  const Ordering x = Total ? axis_total(a.x, b.x) : axis_cmp(a.x, b.x);
  if (x != Ordering::Equal) return x;
  return Total ? axis_total(a.y, b.y) : axis_cmp(a.y, b.y);
}

template <bool Total>
Ordering geometry_cmp(const Geometry& a, const Geometry& b) {
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? Ordering::Less : Ordering::Greater;
  if (const auto* ca = a.get_if<GeometryCollection>()) {
    const auto& ga = ca->geometries;
    const auto& gb = b.get_if<GeometryCollection>()->geometries;
    const std::size_t n = std::min(ga.size(), gb.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Ordering o = geometry_cmp<Total>(ga[i], gb[i]);
      if (o != Ordering::Equal) return o;
    }
    return ga.size() < gb.size() ? Ordering::Less
                                 : (ga.size() > gb.size() ? Ordering::Greater : Ordering::Equal);
  }
  if (const auto* pa = a.get_if<Point>()) return point_cmp<Total>(*pa, *b.get_if<Point>());
  std::vector<Point> fa;
  std::vector<Point> fb;
  flatten(a, fa);
  flatten(b, fb);
  const std::size_t n = std::min(fa.size(), fb.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Ordering o = point_cmp<Total>(fa[i], fb[i]);
    if (o != Ordering::Equal) return o;
  }
  return fa.size() < fb.size() ? Ordering::Less
                               : (fa.size() > fb.size() ? Ordering::Greater : Ordering::Equal);
}

}  // namespace

std::string_view Geometry::kind_name() const noexcept {
  return kKindNames[v_.index()];
}

bool Geometry::eq(const Geometry& a, const Geometry& b) noexcept {
  if (a.v_.index() != b.v_.index()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = *b.get_if<T>();
        if constexpr (std::is_same_v<T, Point>) {
          return x.x == y.x && x.y == y.y;
        } else if constexpr (std::is_same_v<T, Line> || std::is_same_v<T, MultiPoint>) {
          return eq_points(x.points, y.points);
        } else if constexpr (std::is_same_v<T, Polygon>) {
          return eq_polygon(x, y);
        } else if constexpr (std::is_same_v<T, MultiLine>) {
          if (x.lines.size() != y.lines.size()) return false;
          for (std::size_t i = 0; i < x.lines.size(); ++i) {
            if (!eq_points(x.lines[i].points, y.lines[i].points)) return false;
          }
          return true;
        } else if constexpr (std::is_same_v<T, MultiPolygon>) {
          if (x.polygons.size() != y.polygons.size()) return false;
          for (std::size_t i = 0; i < x.polygons.size(); ++i) {
            if (!eq_polygon(x.polygons[i], y.polygons[i])) return false;
          }
          return true;
        } else {
          if (x.geometries.size() != y.geometries.size()) return false;
          for (std::size_t i = 0; i < x.geometries.size(); ++i) {
            if (!Geometry::eq(x.geometries[i], y.geometries[i])) return false;
          }
          return true;
        }
      },
      a.v_);
}

Ordering Geometry::cmp(const Geometry& a, const Geometry& b) noexcept {
  return geometry_cmp<false>(a, b);
}

std::weak_ordering Geometry::total_cmp(const Geometry& a, const Geometry& b) noexcept {
  const Ordering o = geometry_cmp<true>(a, b);
  return o == Ordering::Less ? std::weak_ordering::less
                             : (o == Ordering::Greater ? std::weak_ordering::greater
                                                       : std::weak_ordering::equivalent);
}

}  // namespace mervik::val
