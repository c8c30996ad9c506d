#include <gtest/gtest.h>

#include <cmath>

#include "engine/exec/geometry_predicates.hpp"

namespace mervik::exec {
namespace {

using val::Geometry;
using val::GeometryCollection;
using val::Line;
using val::MultiLine;
using val::MultiPoint;
using val::MultiPolygon;
using val::Point;
using val::Polygon;

Line ring(std::vector<Point> points) {
  points.push_back(points.front());
  return Line{std::move(points)};
}

Polygon square(double lo, double hi) {
  return Polygon{ring({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}), {}};
}

Polygon holed() {
  Polygon p = square(0, 2);
  p.interiors.push_back(ring({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}));
  return p;
}

Geometry pt(double x, double y) {
  return Geometry(Point{x, y});
}

Geometry line(std::vector<Point> points) {
  return Geometry(Line{std::move(points)});
}

Geometry collection(std::vector<Geometry> members) {
  return Geometry(GeometryCollection{std::move(members)});
}

TEST(GeometryPredicates, Intersects) {
  struct Case {
    const char* label;
    Geometry a;
    Geometry b;
    bool expected;
  };
  const Case cases[] = {
      {"interior point", pt(1, 1), Geometry(square(0, 2)), true},
      {"point on edge", pt(0, 1), Geometry(square(0, 2)), true},
      {"point in hole", pt(1, 1), Geometry(holed()), false},
      {"point on hole edge", pt(0.5, 1), Geometry(holed()), true},
      {"point outside", pt(3, 3), Geometry(square(0, 2)), false},
      {"same points", pt(1, 2), pt(1, 2), true},
      {"near points", pt(1, 2), pt(1, 2.0000000000000004), false},
      {"multipoint member", Geometry(MultiPoint{{{5, 5}, {1, 2}}}), pt(1, 2), true},
      {"crossing lines", line({{0, 0}, {2, 2}}), line({{0, 2}, {2, 0}}), true},
      {"parallel lines", line({{0, 0}, {2, 0}}), line({{0, 1}, {2, 1}}), false},
      {"line into polygon", line({{-1, 1}, {1, 1}}), Geometry(square(0, 2)), true},
      {"line inside hole", line({{0.8, 1}, {1.2, 1}}), Geometry(holed()), false},
      {"touching polygons", Geometry(square(0, 1)), Geometry(square(1, 2)), true},
      {"apart polygons", Geometry(square(0, 1)), Geometry(square(2, 3)), false},
      {"multipolygon", Geometry(MultiPolygon{{square(5, 6), square(0, 2)}}), pt(1, 1), true},
      {"multiline", Geometry(MultiLine{{Line{{{0, 0}, {0, 1}}}}}), pt(0, 0.5), true},
      {"collection member", collection({pt(9, 9), Geometry(square(0, 2))}), pt(1, 1), true},
      {"empty collection", collection({}), pt(1, 1), false},
      {"nested collections", collection({collection({pt(1, 1)})}), collection({pt(1, 1)}), true},
      {"empty line", line({}), Geometry(square(0, 2)), false},
      {"nan point", pt(std::nan(""), 1), Geometry(square(0, 2)), false},
      {"open ring", Geometry(Polygon{Line{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {}}), pt(1, 1), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry_intersects(c.a, c.b), c.expected) << c.label;
    EXPECT_EQ(geometry_intersects(c.b, c.a), c.expected) << c.label << " (swapped)";
  }
}

TEST(GeometryPredicates, Contains) {
  struct Case {
    const char* label;
    Geometry a;
    Geometry b;
    bool expected;
  };
  const Case cases[] = {
      {"polygon, interior point", Geometry(square(0, 2)), pt(1, 1), true},
      {"polygon, point on edge", Geometry(square(0, 2)), pt(0, 1), false},
      {"polygon, point in hole", Geometry(holed()), pt(1, 1), false},
      {"polygon, inner line", Geometry(square(0, 2)), line({{0.5, 0.5}, {1.5, 1.5}}), true},
      {"polygon, line on edge", Geometry(square(0, 2)), line({{0, 0}, {2, 0}}), false},
      {"polygon, smaller polygon", Geometry(square(0, 4)), Geometry(square(1, 2)), true},
      {"polygon, itself", Geometry(square(0, 2)), Geometry(square(0, 2)), true},
      {"polygon, overlapping", Geometry(square(0, 2)), Geometry(square(1, 3)), false},
      {"polygon, multipolygon", Geometry(square(0, 9)),
       Geometry(MultiPolygon{{square(1, 2), square(3, 4)}}), true},
      {"polygon, multipoint", Geometry(square(0, 2)), Geometry(MultiPoint{{{1, 1}}}), false},
      {"polygon, multiline", Geometry(square(0, 2)),
       Geometry(MultiLine{{Line{{{0.5, 0.5}, {1, 1}}}}}), false},
      {"point, same point", pt(1, 2), pt(1, 2), true},
      {"point, empty multipoint", pt(1, 2), Geometry(MultiPoint{}), true},
      {"point, repeated multipoint", pt(1, 2), Geometry(MultiPoint{{{1, 2}, {1, 2}}}), true},
      {"point, other multipoint", pt(1, 2), Geometry(MultiPoint{{{1, 2}, {0, 0}}}), false},
      {"multipoint, member", Geometry(MultiPoint{{{0, 0}, {1, 2}}}), pt(1, 2), true},
      {"multipoint, subset", Geometry(MultiPoint{{{0, 0}, {1, 2}}}), Geometry(MultiPoint{{{1, 2}}}),
       true},
      {"multipoint, line", Geometry(MultiPoint{{{0, 0}, {1, 1}}}), line({{0, 0}, {1, 1}}), false},
      {"line, interior point", line({{0, 0}, {2, 0}}), pt(1, 0), true},
      {"line, end point", line({{0, 0}, {2, 0}}), pt(2, 0), false},
      {"line, sub-line", line({{0, 0}, {4, 0}}), line({{1, 0}, {2, 0}}), true},
      {"line, multipoint on it", line({{0, 0}, {2, 0}}), Geometry(MultiPoint{{{1, 0}}}), false},
      {"multiline, point at a shared end",
       Geometry(MultiLine{{Line{{{0, 0}, {1, 0}}}, Line{{{1, 0}, {2, 0}}}}}), pt(1, 0), false},
      {"multiline, interior point", Geometry(MultiLine{{Line{{{0, 0}, {1, 0}}}}}), pt(0.5, 0),
       true},
      {"multipolygon, point", Geometry(MultiPolygon{{square(5, 6), square(0, 2)}}), pt(1, 1), true},
      {"multipolygon, multipoint", Geometry(MultiPolygon{{square(0, 2)}}),
       Geometry(MultiPoint{{{1, 1}, {0.5, 0.5}}}), true},
      {"any, empty collection", pt(0, 0), collection({}), true},
      {"empty collection, any", collection({}), Geometry(square(0, 2)), true},
      {"collection b, all inside", Geometry(square(0, 2)), collection({pt(1, 1), pt(0.5, 0.5)}),
       true},
      {"collection b, one outside", Geometry(square(0, 2)), collection({pt(1, 1), pt(5, 5)}),
       false},
      {"collection a, every member", collection({Geometry(square(0, 2)), Geometry(square(0, 3))}),
       pt(1, 1), true},
      {"collection a, not every member", collection({Geometry(square(0, 2)), pt(1, 1)}),
       pt(1.5, 1.5), false},
      {"nan polygon", Geometry(Polygon{ring({{0, 0}, {std::nan(""), 0}, {2, 2}}), {}}), pt(1, 1),
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry_contains(c.a, c.b), c.expected) << c.label;
  }
}

TEST(GeometryPredicates, Coordinates) {
  EXPECT_EQ(geometry_as_coordinates(Geometry(Point{1, 2.5})).to_sql(), "[1f, 2.5f]");
  EXPECT_EQ(geometry_as_coordinates(Geometry(square(0, 1))).to_sql(),
            "[[[0f, 0f], [1f, 0f], [1f, 1f], [0f, 1f], [0f, 0f]]]");
  EXPECT_EQ(geometry_as_coordinates(Geometry(holed())).get_if<val::Array>()->size(), 2u);
  EXPECT_EQ(geometry_as_coordinates(Geometry(MultiLine{{Line{{{0, 0}}}, Line{}}})).to_sql(),
            "[[[0f, 0f]], []]");
  EXPECT_EQ(geometry_as_coordinates(Geometry(MultiPoint{{{1, 1}}})).to_sql(), "[[1f, 1f]]");
  EXPECT_EQ(geometry_as_coordinates(collection({pt(1, 1), collection({})})).to_sql(),
            "[[1f, 1f], []]");
}

}  // namespace
}  // namespace mervik::exec
