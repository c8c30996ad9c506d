#include "engine/expr/geometry_fields.hpp"

#include <vector>

namespace mervik::expr {
namespace {

using val::Value;

Value point(const val::Point& p) {
  return Value(val::Array{Value::from_float(p.x), Value::from_float(p.y)});
}

Value points(const std::vector<val::Point>& ps) {
  val::Array a;
  a.reserve(ps.size());
  for (const auto& p : ps) a.push_back(point(p));
  return Value(std::move(a));
}

Value polygon(const val::Polygon& p) {
  val::Array a;
  a.reserve(p.interiors.size() + 1);
  a.push_back(points(p.exterior.points));
  for (const auto& ring : p.interiors) a.push_back(points(ring.points));
  return Value(std::move(a));
}

// Collections nest; the nesting is followed with an explicit list so that it costs no stack.
Value collection_coordinates(const val::GeometryCollection& root) {
  struct Frame {
    const val::GeometryCollection* c;
    std::size_t next;
    val::Array out;
  };
  std::vector<Frame> stack;
  stack.push_back({&root, 0, {}});
  while (true) {
    Frame& f = stack.back();
    if (f.next == f.c->geometries.size()) {
      Value done(std::move(f.out));
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().out.push_back(std::move(done));
      continue;
    }
    const val::Geometry& g = f.c->geometries[f.next++];
    if (const auto* c = g.get_if<val::GeometryCollection>()) {
      stack.push_back({c, 0, {}});
    } else {
      f.out.push_back(*geometry_coordinates(g));
    }
  }
}

Value object_of(std::string_view type, std::string_view key, Value v) {
  val::Object o;
  o.insert(val::Strand("type"), Value::from_string(type));
  o.insert(val::Strand(key), std::move(v));
  return Value(std::move(o));
}

}  // namespace

std::string_view geometry_type_name(const val::Geometry& g) noexcept {
  switch (g.variant().index()) {
    case 0:
      return "Point";
    case 1:
      return "LineString";
    case 2:
      return "Polygon";
    case 3:
      return "MultiPoint";
    case 4:
      return "MultiLineString";
    case 5:
      return "MultiPolygon";
    default:
      return "GeometryCollection";
  }
}

std::optional<Value> geometry_coordinates(const val::Geometry& g) {
  if (const auto* p = g.get_if<val::Point>()) return point(*p);
  if (const auto* l = g.get_if<val::Line>()) return points(l->points);
  if (const auto* p = g.get_if<val::Polygon>()) return polygon(*p);
  if (const auto* m = g.get_if<val::MultiPoint>()) return points(m->points);
  if (const auto* m = g.get_if<val::MultiLine>()) {
    val::Array a;
    for (const auto& l : m->lines) a.push_back(points(l.points));
    return Value(std::move(a));
  }
  if (const auto* m = g.get_if<val::MultiPolygon>()) {
    val::Array a;
    for (const auto& p : m->polygons) a.push_back(polygon(p));
    return Value(std::move(a));
  }
  return std::nullopt;
}

std::optional<Value> geometry_geometries(const val::Geometry& g) {
  const auto* c = g.get_if<val::GeometryCollection>();
  if (c == nullptr) return std::nullopt;
  return collection_coordinates(*c);
}

Value geometry_object(const val::Geometry& g) {
  const auto* root = g.get_if<val::GeometryCollection>();
  if (root == nullptr)
    return object_of(geometry_type_name(g), "coordinates", *geometry_coordinates(g));
  struct Frame {
    const val::GeometryCollection* c;
    std::size_t next;
    val::Array out;
  };
  std::vector<Frame> stack;
  stack.push_back({root, 0, {}});
  while (true) {
    Frame& f = stack.back();
    if (f.next == f.c->geometries.size()) {
      Value done = object_of("GeometryCollection", "geometries", Value(std::move(f.out)));
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().out.push_back(std::move(done));
      continue;
    }
    const val::Geometry& m = f.c->geometries[f.next++];
    if (const auto* c = m.get_if<val::GeometryCollection>()) {
      stack.push_back({c, 0, {}});
    } else {
      f.out.push_back(object_of(geometry_type_name(m), "coordinates", *geometry_coordinates(m)));
    }
  }
}

}  // namespace mervik::expr
