// Geometries from GeoJSON-shaped objects; the test is strict and never fails loudly.
#include "engine/types/public_geometry.hpp"
#include "engine/types/public_value.hpp"

namespace mervik::types {
namespace {

// An array of exactly two Float numbers.
std::optional<Point> point_from(const PublicValue& v) {
  const auto* a = v.get_if<PublicArray>();
  if (a == nullptr || a->size() != 2) return std::nullopt;
  const auto* x = (*a)[0].get_if<PublicNumber>();
  const auto* y = (*a)[1].get_if<PublicNumber>();
  if (x == nullptr || y == nullptr || !x->is_float() || !y->is_float()) return std::nullopt;
  return Point{std::get<double>(x->inner), std::get<double>(y->inner)};
}

std::optional<LineString> points_from(const PublicValue& v) {
  const auto* a = v.get_if<PublicArray>();
  if (a == nullptr) return std::nullopt;
  LineString out;
  out.reserve(a->size());
  for (const auto& e : *a) {
    auto p = point_from(e);
    if (!p) return std::nullopt;
    out.push_back(*p);
  }
  return out;
}

// A non-empty array of point arrays: the exterior ring, then the interior rings; rings closed.
std::optional<Polygon> polygon_from(const PublicValue& v) {
  const auto* a = v.get_if<PublicArray>();
  if (a == nullptr || a->empty()) return std::nullopt;
  Polygon out;
  for (std::size_t i = 0; i < a->size(); ++i) {
    auto ring = points_from((*a)[i]);
    if (!ring) return std::nullopt;
    close_ring(*ring);
    if (i == 0) {
      out.exterior = std::move(*ring);
    } else {
      out.interiors.push_back(std::move(*ring));
    }
  }
  return out;
}

template <class T, class F>
std::optional<std::vector<T>> each_of(const PublicValue& v, F&& read) {
  const auto* a = v.get_if<PublicArray>();
  if (a == nullptr) return std::nullopt;
  std::vector<T> out;
  out.reserve(a->size());
  for (const auto& e : *a) {
    auto item = read(e);
    if (!item) return std::nullopt;
    out.push_back(std::move(*item));
  }
  return out;
}

}  // namespace

std::optional<PublicGeometry> PublicGeometry::try_from_object(const PublicObject& object) {
  if (object.size() != 2) return std::nullopt;
  const PublicValue* type = object.get("type");
  if (type == nullptr) return std::nullopt;
  const auto* name = type->get_if<std::string>();
  if (name == nullptr) return std::nullopt;

  if (*name == "GeometryCollection") {
    const PublicValue* members = object.get("geometries");
    if (members == nullptr) return std::nullopt;
    auto geometries = each_of<PublicGeometry>(*members, [](const PublicValue& e) {
      const auto* g = e.get_if<PublicGeometry>();
      return g ? std::optional<PublicGeometry>(*g) : std::nullopt;
    });
    if (!geometries) return std::nullopt;
    return PublicGeometry(geometry::Collection{std::move(*geometries)});
  }

  const PublicValue* coords = object.get("coordinates");
  if (coords == nullptr) return std::nullopt;
  if (*name == "Point") {
    auto p = point_from(*coords);
    return p ? std::optional<PublicGeometry>(*p) : std::nullopt;
  }
  if (*name == "LineString") {
    auto pts = points_from(*coords);
    return pts ? std::optional<PublicGeometry>(geometry::Line{std::move(*pts)}) : std::nullopt;
  }
  if (*name == "Polygon") {
    auto poly = polygon_from(*coords);
    return poly ? std::optional<PublicGeometry>(std::move(*poly)) : std::nullopt;
  }
  if (*name == "MultiPoint") {
    auto pts = points_from(*coords);
    return pts ? std::optional<PublicGeometry>(geometry::MultiPoint{std::move(*pts)})
               : std::nullopt;
  }
  if (*name == "MultiLineString") {
    auto lines = each_of<LineString>(*coords, points_from);
    return lines ? std::optional<PublicGeometry>(geometry::MultiLine{std::move(*lines)})
                 : std::nullopt;
  }
  if (*name == "MultiPolygon") {
    auto polys = each_of<Polygon>(*coords, polygon_from);
    return polys ? std::optional<PublicGeometry>(geometry::MultiPolygon{std::move(*polys)})
                 : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace mervik::types
