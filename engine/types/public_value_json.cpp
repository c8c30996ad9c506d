#include "engine/types/public_value_json.hpp"

#include <cmath>

#include "engine/types/public_value_sql.hpp"
#include "engine/types/text_primitives.hpp"

namespace mervik::types {
namespace {

using Json = nlohmann::json;

Json coordinate(double c) {
  return std::isfinite(c) ? Json(c) : Json(nullptr);
}

Json point(const Point& p) {
  return Json::array({coordinate(p.x), coordinate(p.y)});
}

Json points(const LineString& ps) {
  Json out = Json::array();
  for (const auto& p : ps) out.push_back(point(p));
  return out;
}

Json polygon(const Polygon& p) {
  Json out = Json::array();
  out.push_back(points(p.exterior));
  for (const auto& ring : p.interiors) out.push_back(points(ring));
  return out;
}

Json geo(std::string_view type, std::string_view member, Json body) {
  Json out = Json::object();
  out[std::string(member)] = std::move(body);
  out["type"] = std::string(type);
  return out;
}

}  // namespace

Json into_json(const PublicGeometry& geometry) {
  return std::visit(
      [](const auto& g) -> Json {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, Point>) {
          return geo("Point", "coordinates", point(g));
        } else if constexpr (std::is_same_v<G, geometry::Line>) {
          return geo("LineString", "coordinates", points(g.points));
        } else if constexpr (std::is_same_v<G, Polygon>) {
          return geo("Polygon", "coordinates", polygon(g));
        } else if constexpr (std::is_same_v<G, geometry::MultiPoint>) {
          return geo("MultiPoint", "coordinates", points(g.points));
        } else if constexpr (std::is_same_v<G, geometry::MultiLine>) {
          Json lines = Json::array();
          for (const auto& l : g.lines) lines.push_back(points(l));
          return geo("MultiLineString", "coordinates", std::move(lines));
        } else if constexpr (std::is_same_v<G, geometry::MultiPolygon>) {
          Json polys = Json::array();
          for (const auto& p : g.polygons) polys.push_back(polygon(p));
          return geo("MultiPolygon", "coordinates", std::move(polys));
        } else {
          Json members = Json::array();
          for (const auto& m : g.geometries) members.push_back(into_json(m));
          return geo("GeometryCollection", "geometries", std::move(members));
        }
      },
      geometry.inner);
}

Json into_json(const PublicValue& value) {
  return std::visit(
      [](const auto& x) -> Json {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, None> || std::is_same_v<X, Null>) {
          return nullptr;
        } else if constexpr (std::is_same_v<X, bool>) {
          return x;
        } else if constexpr (std::is_same_v<X, PublicNumber>) {
          if (const auto* i = std::get_if<std::int64_t>(&x.inner)) return *i;
          if (const auto* f = std::get_if<double>(&x.inner)) {
            return std::isfinite(*f) ? Json(*f) : Json(nullptr);
          }
          return std::get<Decimal>(x.inner).to_string();
        } else if constexpr (std::is_same_v<X, std::string>) {
          return x;
        } else if constexpr (std::is_same_v<X, Bytes>) {
          Json out = Json::array();
          for (std::uint8_t b : x.data()) out.push_back(b);
          return out;
        } else if constexpr (std::is_same_v<X, Duration>) {
          return duration_text(x);
        } else if constexpr (std::is_same_v<X, Datetime>) {
          return x.to_rfc3339();
        } else if constexpr (std::is_same_v<X, Uuid>) {
          return x.to_string();
        } else if constexpr (std::is_same_v<X, PublicGeometry>) {
          return into_json(x);
        } else if constexpr (std::is_same_v<X, Table>) {
          return x.name;
        } else if constexpr (std::is_same_v<X, PublicRecordId> || std::is_same_v<X, File>) {
          return sql_text(x);
        } else if constexpr (std::is_same_v<X, Box<PublicRange>>) {
          return sql_text(*x);
        } else if constexpr (std::is_same_v<X, Regex>) {
          std::string out;
          write_regex_text(x.pattern(), out);
          return out;
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          Json out = Json::array();
          for (const auto& e : x) out.push_back(into_json(e));
          return out;
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          Json out = Json::object();
          for (const auto& [key, v] : x.entries) out[key] = into_json(v);
          return out;
        } else {
          Json out = Json::array();
          for (const auto& e : x.values()) out.push_back(into_json(e));
          return out;
        }
      },
      value.inner);
}

std::vector<std::uint8_t> encode_json_bytes(const PublicValue& value) {
  const std::string text = into_json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::vector<std::uint8_t> out;
  out.reserve(std::max<std::size_t>(128, text.size()));
  out.assign(text.begin(), text.end());
  return out;
}

}  // namespace mervik::types
