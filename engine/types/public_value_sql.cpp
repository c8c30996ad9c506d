#include "engine/types/public_value_sql.hpp"

#include <fmt/format.h>

#include "engine/types/text_primitives.hpp"

namespace mervik::types {
namespace {

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

void write_point_in_list(const Point& p, std::string& out) {
  out.push_back('[');
  write_float_sql(p.x, out);
  out += ", ";
  write_float_sql(p.y, out);
  out.push_back(']');
}

void write_points(const LineString& points, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i != 0) out += ", ";
    write_point_in_list(points[i], out);
  }
  out.push_back(']');
}

void write_polygon_rings(const Polygon& p, std::string& out) {
  out.push_back('[');
  write_points(p.exterior, out);
  for (const auto& ring : p.interiors) {
    out += ", ";
    write_points(ring, out);
  }
  out.push_back(']');
}

template <class T, class F>
void write_list(const std::vector<T>& items, std::string& out, F&& write_one) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += ", ";
    write_one(items[i]);
  }
  out.push_back(']');
}

// Object keys: bare like identifiers, otherwise double-quoted.
void write_object_key(const std::string& key, std::string& out) {
  bool bare = !key.empty() && !is_ascii_digit(key.front());
  for (char c : key) {
    if (!bare) break;
    bare = is_ascii_alpha(c) || is_ascii_digit(c) || c == '_';
  }
  if (bare) {
    out += key;
    return;
  }
  out.push_back('"');
  EscapingWriter(out, '"').write(key);
  out.push_back('"');
}

void write_object(const PublicObject& o, std::string& out) {
  if (o.empty()) {
    out += "{  }";
    return;
  }
  out += "{ ";
  bool first = true;
  for (const auto& [key, value] : o.entries) {
    if (!first) out += ", ";
    first = false;
    write_object_key(key, out);
    out += ": ";
    fmt_sql(value, out);
  }
  out += " }";
}

void write_array(const PublicArray& a, std::string& out) {
  write_list(a, out, [&](const PublicValue& v) { fmt_sql(v, out); });
}

void write_uuid(const Uuid& u, std::string& out) {
  out += "u'";
  u.append_to(out);
  out.push_back('\'');
}

// Record-id string keys: bare when only ASCII letters, digits and "_" with at least one letter.
void write_key_string(const std::string& s, std::string& out) {
  bool letter = false;
  bool bare = !s.empty();
  for (char c : s) {
    if (is_ascii_alpha(c)) {
      letter = true;
    } else if (!is_ascii_digit(c) && c != '_') {
      bare = false;
      break;
    }
  }
  if (bare && letter) {
    out += s;
    return;
  }
  out.push_back('`');
  EscapingWriter(out, '`').write(s);
  out.push_back('`');
}

}  // namespace

void fmt_sql(const PublicNumber& number, std::string& out) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::int64_t>) {
          fmt::format_to(std::back_inserter(out), "{}", x);
        } else if constexpr (std::is_same_v<X, double>) {
          write_float_sql(x, out);
        } else {
          write_decimal_text(x, out);
        }
      },
      number.inner);
}

void fmt_sql(const Bytes& bytes, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "b\"";
  for (std::uint8_t b : bytes.data()) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0xF]);
  }
  out.push_back('"');
}

void fmt_sql(const File& file, std::string& out) {
  out += "f\"";
  out += escape_file_path(file.bucket, true);
  out.push_back(':');
  out += escape_file_path(file.key, false);
  out.push_back('"');
}

void fmt_sql(const PublicRecordIdKey& key, std::string& out) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, std::int64_t>) {
          fmt::format_to(std::back_inserter(out), "{}", x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          write_key_string(x, out);
        } else if constexpr (std::is_same_v<X, Uuid>) {
          write_uuid(x, out);
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          write_array(x, out);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          write_object(x, out);
        } else {
          // An exclusive start puts ">" before the key.
          if (const auto* s = std::get_if<Included<PublicRecordIdKey>>(&x->start)) {
            fmt_sql(s->value, out);
          } else if (const auto* e = std::get_if<Excluded<PublicRecordIdKey>>(&x->start)) {
            out.push_back('>');
            fmt_sql(e->value, out);
          }
          out += "..";
          if (const auto* s = std::get_if<Included<PublicRecordIdKey>>(&x->end)) {
            out.push_back('=');
            fmt_sql(s->value, out);
          } else if (const auto* e = std::get_if<Excluded<PublicRecordIdKey>>(&x->end)) {
            fmt_sql(e->value, out);
          }
        }
      },
      key.inner);
}

void fmt_sql(const PublicRecordId& id, std::string& out) {
  write_public_ident(id.table, out);
  out.push_back(':');
  fmt_sql(id.key, out);
}

void fmt_sql(const PublicRange& range, std::string& out) {
  // An exclusive start puts ">" after the value.
  if (const auto* s = std::get_if<Included<PublicValue>>(&range.start)) {
    fmt_sql(s->value, out);
  } else if (const auto* e = std::get_if<Excluded<PublicValue>>(&range.start)) {
    fmt_sql(e->value, out);
    out.push_back('>');
  }
  out += "..";
  if (const auto* s = std::get_if<Included<PublicValue>>(&range.end)) {
    out.push_back('=');
    fmt_sql(s->value, out);
  } else if (const auto* e = std::get_if<Excluded<PublicValue>>(&range.end)) {
    fmt_sql(e->value, out);
  }
}

void fmt_sql(const PublicGeometry& geometry, std::string& out) {
  std::visit(
      [&](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, Point>) {
          out.push_back('(');
          write_float_sql(g.x, out);
          out += ", ";
          write_float_sql(g.y, out);
          out.push_back(')');
        } else if constexpr (std::is_same_v<G, geometry::Line>) {
          out += "{ type: 'LineString', coordinates: ";
          write_points(g.points, out);
          out += " }";
        } else if constexpr (std::is_same_v<G, Polygon>) {
          out += "{ type: 'Polygon', coordinates: ";
          write_polygon_rings(g, out);
          out += " }";
        } else if constexpr (std::is_same_v<G, geometry::MultiPoint>) {
          out += "{ type: 'MultiPoint', coordinates: ";
          write_points(g.points, out);
          out += " }";
        } else if constexpr (std::is_same_v<G, geometry::MultiLine>) {
          out += "{ type: 'MultiLineString', coordinates: ";
          write_list(g.lines, out, [&](const LineString& l) { write_points(l, out); });
          out += " }";
        } else if constexpr (std::is_same_v<G, geometry::MultiPolygon>) {
          out += "{ type: 'MultiPolygon', coordinates: ";
          write_list(g.polygons, out, [&](const Polygon& p) { write_polygon_rings(p, out); });
          out += " }";
        } else {
          out += "{ type: 'GeometryCollection', geometries: ";
          write_list(g.geometries, out, [&](const PublicGeometry& m) { fmt_sql(m, out); });
          out += " }";
        }
      },
      geometry.inner);
}

void fmt_sql(const PublicValue& value, std::string& out) {
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, None>) {
          out += "NONE";
        } else if constexpr (std::is_same_v<X, Null>) {
          out += "NULL";
        } else if constexpr (std::is_same_v<X, bool>) {
          out += x ? "true" : "false";
        } else if constexpr (std::is_same_v<X, std::string>) {
          write_quoted_string(x, out);
        } else if constexpr (std::is_same_v<X, Duration>) {
          fmt_units(x, out);
        } else if constexpr (std::is_same_v<X, Datetime>) {
          out.push_back('d');
          write_quoted_string(x.to_rfc3339(), out);
        } else if constexpr (std::is_same_v<X, Uuid>) {
          write_uuid(x, out);
        } else if constexpr (std::is_same_v<X, Table>) {
          write_public_ident(x.name, out);
        } else if constexpr (std::is_same_v<X, Box<PublicRange>>) {
          fmt_sql(*x, out);
        } else if constexpr (std::is_same_v<X, Regex>) {
          write_regex_text(x.pattern(), out);
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          write_array(x, out);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          write_object(x, out);
        } else if constexpr (std::is_same_v<X, PublicSet>) {
          const auto& values = x.values();
          if (values.empty()) {
            out += "{,}";
          } else if (values.size() == 1) {
            out.push_back('{');
            fmt_sql(values.front(), out);
            out += ",}";
          } else {
            out.push_back('{');
            for (std::size_t i = 0; i < values.size(); ++i) {
              if (i != 0) out += ", ";
              fmt_sql(values[i], out);
            }
            out.push_back('}');
          }
        } else {
          fmt_sql(x, out);
        }
      },
      value.inner);
}

}  // namespace mervik::types
