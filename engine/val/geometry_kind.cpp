#include "engine/val/geometry_kind.hpp"

#include <array>

namespace mervik::val {
namespace {
constexpr std::array<std::string_view, 7> kNames = {
    "point", "line", "polygon", "multipoint", "multiline", "multipolygon", "collection"};
}

std::string_view geometry_kind_name(GeometryKind kind) noexcept {
  return kNames[static_cast<std::size_t>(kind)];
}

std::optional<GeometryKind> geometry_kind_from_name(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<GeometryKind>(i);
  }
  return std::nullopt;
}

}  // namespace mervik::val
