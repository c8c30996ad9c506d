#pragma once
// GeometryKind: the sub-kinds of the geometry kind, in the order of the Geometry shapes (shape n
// has sub-kind n).

#include <cstdint>
#include <optional>
#include <string_view>

namespace mervik::val {

enum class GeometryKind : std::uint8_t {
  Point,
  Line,
  Polygon,
  MultiPoint,
  MultiLine,
  MultiPolygon,
  Collection,
};

// "point", "line", "polygon", "multipoint", "multiline", "multipolygon", "collection".
std::string_view geometry_kind_name(GeometryKind kind) noexcept;
std::optional<GeometryKind> geometry_kind_from_name(std::string_view name) noexcept;

}  // namespace mervik::val
