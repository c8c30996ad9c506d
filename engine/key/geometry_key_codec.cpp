#include "engine/key/geometry_key_codec.hpp"

#include "engine/key/value_key_codec.hpp"

namespace mervik::key {

namespace {

const char* const kEmptyPart = "Empty geometry part cannot be encoded";
const char* const kTooDeep = "Key value nesting exceeds the depth limit";

KeyDecodeError custom(const char* text) {
  return KeyDecodeError::custom(text);
}

void write_points(const std::vector<val::Point>& points, KeyWriter& out) {
  for (const auto& p : points) {
    out.begin_element();
    out.write_f64(p.x);
    out.write_f64(p.y);
  }
  out.end_sequence();
}

// A sequence written as an element of another sequence must not be empty: its lone terminator
// would read as the end of the enclosing sequence.
KeyResult<void> write_nested_points(const std::vector<val::Point>& points, KeyWriter& out) {
  if (points.empty() && out.reject_undecodable()) return std::unexpected(custom(kEmptyPart));
  out.begin_element();
  write_points(points, out);
  return {};
}

KeyResult<void> write_polygon(const val::Polygon& polygon, KeyWriter& out, bool as_element) {
  if (as_element) {
    if (auto r = write_nested_points(polygon.exterior.points, out); !r) return r;
  } else {
    write_points(polygon.exterior.points, out);
  }
  for (const auto& ring : polygon.interiors) {
    if (auto r = write_nested_points(ring.points, out); !r) return r;
  }
  out.end_sequence();
  return {};
}

KeyResult<std::vector<val::Point>> read_points(KeyReader& in) {
  std::vector<val::Point> points;
  for (;;) {
    auto more = in.next_element();
    if (!more) return std::unexpected(more.error());
    if (!*more) return points;
    auto x = in.read_f64();
    if (!x) return std::unexpected(x.error());
    auto y = in.read_f64();
    if (!y) return std::unexpected(y.error());
    points.push_back({*x, *y});
  }
}

// A sequence whose elements are point sequences.
KeyResult<std::vector<val::Line>> read_lines(KeyReader& in) {
  std::vector<val::Line> lines;
  for (;;) {
    auto more = in.next_element();
    if (!more) return std::unexpected(more.error());
    if (!*more) return lines;
    auto points = read_points(in);
    if (!points) return std::unexpected(points.error());
    lines.push_back(val::Line{std::move(*points)});
  }
}

KeyResult<val::Polygon> read_polygon(KeyReader& in) {
  auto exterior = read_points(in);
  if (!exterior) return std::unexpected(exterior.error());
  auto interiors = read_lines(in);
  if (!interiors) return std::unexpected(interiors.error());
  return val::Polygon{val::Line{std::move(*exterior)}, std::move(*interiors)};
}

}  // namespace

KeyResult<void> encode_key_geometry(const val::Geometry& geometry, KeyWriter& out, int depth) {
  if (depth > kMaxKeyNesting) return std::unexpected(custom(kTooDeep));
  out.write_tag(static_cast<std::uint8_t>(geometry.variant().index() + 2));
  return std::visit(
      [&](const auto& g) -> KeyResult<void> {
        using T = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<T, val::Point>) {
          out.write_f64(g.x);
          out.write_f64(g.y);
        } else if constexpr (std::is_same_v<T, val::Line> || std::is_same_v<T, val::MultiPoint>) {
          write_points(g.points, out);
        } else if constexpr (std::is_same_v<T, val::Polygon>) {
          return write_polygon(g, out, false);
        } else if constexpr (std::is_same_v<T, val::MultiLine>) {
          for (const auto& line : g.lines) {
            if (auto r = write_nested_points(line.points, out); !r) return r;
          }
          out.end_sequence();
        } else if constexpr (std::is_same_v<T, val::MultiPolygon>) {
          for (const auto& polygon : g.polygons) {
            if (auto r = write_polygon(polygon, out, true); !r) return r;
          }
          out.end_sequence();
        } else {
          for (const auto& member : g.geometries) {
            out.begin_element();
            if (auto r = encode_key_geometry(member, out, depth + 1); !r) return r;
          }
          out.end_sequence();
        }
        return {};
      },
      geometry.variant());
}

KeyResult<val::Geometry> decode_key_geometry(KeyReader& in, int depth) {
  if (depth > kMaxKeyNesting) return std::unexpected(custom(kTooDeep));
  auto tag = in.read_tag();
  if (!tag) return std::unexpected(tag.error());
  switch (*tag) {
    case 0x02: {
      auto x = in.read_f64();
      if (!x) return std::unexpected(x.error());
      auto y = in.read_f64();
      if (!y) return std::unexpected(y.error());
      return val::Geometry(val::Point{*x, *y});
    }
    case 0x03: {
      auto points = read_points(in);
      if (!points) return std::unexpected(points.error());
      return val::Geometry(val::Line{std::move(*points)});
    }
    case 0x04: {
      auto polygon = read_polygon(in);
      if (!polygon) return std::unexpected(polygon.error());
      return val::Geometry(std::move(*polygon));
    }
    case 0x05: {
      auto points = read_points(in);
      if (!points) return std::unexpected(points.error());
      return val::Geometry(val::MultiPoint{std::move(*points)});
    }
    case 0x06: {
      auto lines = read_lines(in);
      if (!lines) return std::unexpected(lines.error());
      return val::Geometry(val::MultiLine{std::move(*lines)});
    }
    case 0x07: {
      std::vector<val::Polygon> polygons;
      for (;;) {
        auto more = in.next_element();
        if (!more) return std::unexpected(more.error());
        if (!*more) break;
        auto polygon = read_polygon(in);
        if (!polygon) return std::unexpected(polygon.error());
        polygons.push_back(std::move(*polygon));
      }
      return val::Geometry(val::MultiPolygon{std::move(polygons)});
    }
    case 0x08: {
      std::vector<val::Geometry> members;
      for (;;) {
        auto more = in.next_element();
        if (!more) return std::unexpected(more.error());
        if (!*more) break;
        auto member = decode_key_geometry(in, depth + 1);
        if (!member) return std::unexpected(member.error());
        members.push_back(std::move(*member));
      }
      return val::Geometry(val::GeometryCollection{std::move(members)});
    }
    default:
      return std::unexpected(KeyDecodeError::invalid_format());
  }
}

}  // namespace mervik::key
