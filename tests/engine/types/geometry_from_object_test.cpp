#include <gtest/gtest.h>

#include <limits>

#include "engine/types/public_value_sql.hpp"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;

PublicValue pt(double x, double y) {
  return arr({F(x), F(y)});
}

TEST(GeometryFromObject, StrictShapes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Object in, expected geometry text (empty: stays an object).
  const std::pair<PublicObject, std::string> cases[] = {
      {object_of({{"type", S("Point")}, {"coordinates", pt(1, 2)}}), "(1f, 2f)"},
      {object_of({{"type", S("Point")}, {"coordinates", arr({I(1), I(2)})}}), ""},
      {object_of({{"type", S("Point")}, {"coordinates", arr({F(1), D("2")})}}), ""},
      {object_of({{"type", S("Point")}, {"coordinates", arr({F(1), F(2), F(3)})}}), ""},
      {object_of({{"type", S("Point")}, {"coordinates", pt(1, 2)}, {"name", S("x")}}), ""},
      {object_of({{"type", S("point")}, {"coordinates", pt(1, 2)}}), ""},
      {object_of({{"type", S("Point")}, {"geometries", pt(1, 2)}}), ""},
      {object_of({{"kind", S("Point")}, {"coordinates", pt(1, 2)}}), ""},
      {object_of({{"type", I(1)}, {"coordinates", pt(1, 2)}}), ""},
      {object_of({{"type", S("LineString")}, {"coordinates", arr({})}}),
       "{ type: 'LineString', coordinates: [] }"},
      {object_of({{"type", S("LineString")}, {"coordinates", arr({pt(0, 0), pt(1, 1)})}}),
       "{ type: 'LineString', coordinates: [[0f, 0f], [1f, 1f]] }"},
      {object_of(
           {{"type", S("Polygon")}, {"coordinates", arr({arr({pt(0, 0), pt(1, 0), pt(1, 1)})})}}),
       "{ type: 'Polygon', coordinates: [[[0f, 0f], [1f, 0f], [1f, 1f], [0f, 0f]]] }"},
      {object_of({{"type", S("Polygon")},
                  {"coordinates", arr({arr({pt(0, 0), pt(1, 0), pt(0, 0)}), arr({})})}}),
       "{ type: 'Polygon', coordinates: [[[0f, 0f], [1f, 0f], [0f, 0f]], []] }"},
      {object_of({{"type", S("Polygon")}, {"coordinates", arr({arr({pt(nan, 0), pt(nan, 0)})})}}),
       "{ type: 'Polygon', coordinates: [[[NaN, 0f], [NaN, 0f], [NaN, 0f]]] }"},
      {object_of({{"type", S("Polygon")}, {"coordinates", arr({})}}), ""},
      {object_of({{"type", S("MultiPoint")}, {"coordinates", arr({pt(1, 2)})}}),
       "{ type: 'MultiPoint', coordinates: [[1f, 2f]] }"},
      {object_of(
           {{"type", S("MultiLineString")}, {"coordinates", arr({arr({pt(1, 2)}), arr({})})}}),
       "{ type: 'MultiLineString', coordinates: [[[1f, 2f]], []] }"},
      {object_of({{"type", S("MultiLineString")}, {"coordinates", arr({pt(1, 2)})}}), ""},
      {object_of({{"type", S("MultiPolygon")}, {"coordinates", arr({arr({arr({pt(1, 2)})})})}}),
       "{ type: 'MultiPolygon', coordinates: [[[[1f, 2f]]]] }"},
      {object_of({{"type", S("MultiPolygon")}, {"coordinates", arr({arr({})})}}), ""},
      {object_of({{"type", S("GeometryCollection")}, {"geometries", arr({})}}),
       "{ type: 'GeometryCollection', geometries: [] }"},
      {object_of({{"type", S("GeometryCollection")}, {"geometries", arr({geo(Point{1, 2})})}}),
       "{ type: 'GeometryCollection', geometries: [(1f, 2f)] }"},
      {object_of({{"type", S("GeometryCollection")}, {"geometries", arr({obj({})})}}), ""},
      {object_of({{"type", S("GeometryCollection")}, {"coordinates", arr({})}}), ""},
  };
  for (const auto& [object, text] : cases) {
    const auto g = PublicGeometry::try_from_object(object);
    EXPECT_EQ(g ? sql_text(*g) : std::string(), text) << sql_text(PublicValue(object));
  }
}

}  // namespace
}  // namespace mervik::types
