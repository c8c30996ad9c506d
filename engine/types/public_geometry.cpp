#include "engine/types/public_geometry.hpp"

namespace mervik::types {
namespace {

using Ord = std::optional<std::weak_ordering>;

Ord cmp_double(double a, double b) {
  if (a < b) return std::weak_ordering::less;
  if (a > b) return std::weak_ordering::greater;
  if (a == b) return std::weak_ordering::equivalent;
  return std::nullopt;
}

Ord cmp_point(const Point& a, const Point& b) {
  const Ord x = cmp_double(a.x, b.x);
  if (!x || *x != std::weak_ordering::equivalent) return x;
  return cmp_double(a.y, b.y);
}

// Pairwise over two point sequences; a sequence that ends first orders first.
template <class Seq>
Ord cmp_points(const Seq& a, const Seq& b) {
  auto ia = a.begin();
  auto ib = b.begin();
  for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
    const Ord o = cmp_point(*ia, *ib);
    if (!o || *o != std::weak_ordering::equivalent) return o;
  }
  if (ia == a.end() && ib == b.end()) return std::weak_ordering::equivalent;
  return ia == a.end() ? std::weak_ordering::less : std::weak_ordering::greater;
}

// All points of a polygon: every interior ring in order, then the exterior ring.
void append_polygon_points(const Polygon& p, std::vector<Point>& out) {
  for (const auto& ring : p.interiors) out.insert(out.end(), ring.begin(), ring.end());
  out.insert(out.end(), p.exterior.begin(), p.exterior.end());
}

bool eq_point(const Point& a, const Point& b) {
  return a.x == b.x && a.y == b.y;
}

bool eq_line(const LineString& a, const LineString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!eq_point(a[i], b[i])) return false;
  }
  return true;
}

bool eq_polygon(const Polygon& a, const Polygon& b) {
  if (!eq_line(a.exterior, b.exterior) || a.interiors.size() != b.interiors.size()) return false;
  for (std::size_t i = 0; i < a.interiors.size(); ++i) {
    if (!eq_line(a.interiors[i], b.interiors[i])) return false;
  }
  return true;
}

}  // namespace

void close_ring(LineString& ring) {
  if (ring.empty()) return;
  if (!eq_point(ring.front(), ring.back())) ring.push_back(ring.front());
}

std::optional<std::weak_ordering> partial_cmp(const PublicGeometry& a, const PublicGeometry& b) {
  if (a.inner.index() != b.inner.index()) return a.inner.index() <=> b.inner.index();
  return std::visit(
      [&](const auto& x) -> Ord {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, Point>) {
          return cmp_point(x, y);
        } else if constexpr (std::is_same_v<X, geometry::Line> ||
                             std::is_same_v<X, geometry::MultiPoint>) {
          return cmp_points(x.points, y.points);
        } else if constexpr (std::is_same_v<X, Polygon>) {
          std::vector<Point> pa, pb;
          append_polygon_points(x, pa);
          append_polygon_points(y, pb);
          return cmp_points(pa, pb);
        } else if constexpr (std::is_same_v<X, geometry::MultiLine>) {
          std::vector<Point> pa, pb;
          for (const auto& l : x.lines) pa.insert(pa.end(), l.begin(), l.end());
          for (const auto& l : y.lines) pb.insert(pb.end(), l.begin(), l.end());
          return cmp_points(pa, pb);
        } else if constexpr (std::is_same_v<X, geometry::MultiPolygon>) {
          std::vector<Point> pa, pb;
          for (const auto& p : x.polygons) append_polygon_points(p, pa);
          for (const auto& p : y.polygons) append_polygon_points(p, pb);
          return cmp_points(pa, pb);
        } else {
          const auto& ga = x.geometries;
          const auto& gb = y.geometries;
          for (std::size_t i = 0; i < ga.size() && i < gb.size(); ++i) {
            const Ord o = partial_cmp(ga[i], gb[i]);
            if (!o || *o != std::weak_ordering::equivalent) return o;
          }
          return ga.size() <=> gb.size();
        }
      },
      a.inner);
}

bool eq(const PublicGeometry& a, const PublicGeometry& b) {
  if (a.inner.index() != b.inner.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, Point>) {
          return eq_point(x, y);
        } else if constexpr (std::is_same_v<X, geometry::Line> ||
                             std::is_same_v<X, geometry::MultiPoint>) {
          return eq_line(x.points, y.points);
        } else if constexpr (std::is_same_v<X, Polygon>) {
          return eq_polygon(x, y);
        } else if constexpr (std::is_same_v<X, geometry::MultiLine>) {
          if (x.lines.size() != y.lines.size()) return false;
          for (std::size_t i = 0; i < x.lines.size(); ++i) {
            if (!eq_line(x.lines[i], y.lines[i])) return false;
          }
          return true;
        } else if constexpr (std::is_same_v<X, geometry::MultiPolygon>) {
          if (x.polygons.size() != y.polygons.size()) return false;
          for (std::size_t i = 0; i < x.polygons.size(); ++i) {
            if (!eq_polygon(x.polygons[i], y.polygons[i])) return false;
          }
          return true;
        } else {
          if (x.geometries.size() != y.geometries.size()) return false;
          for (std::size_t i = 0; i < x.geometries.size(); ++i) {
            if (!eq(x.geometries[i], y.geometries[i])) return false;
          }
          return true;
        }
      },
      a.inner);
}

}  // namespace mervik::types
