// Query-language text of values and kinds. Recurses once per nesting level.
#include <fmt/format.h>

#include <cmath>

#include "engine/val/cast_error.hpp"
#include "engine/val/coerce_error.hpp"
#include "engine/val/sql_text.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

void open_block(char open, QueryTextFormat format, std::string& out) {
  out.push_back(open);
  if (format.pretty) {
    out.push_back('\n');
    out.append(format.inner().level, '\t');
  }
}

void close_block(char close, QueryTextFormat format, std::string& out) {
  if (format.pretty) {
    out.push_back('\n');
    out.append(format.level, '\t');
  }
  out.push_back(close);
}

void write_points(const std::vector<Point>& points, std::string& out) {
  out.push_back('[');
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i != 0) out += ", ";
    out.push_back('[');
    write_float_text(points[i].x, out);
    out += ", ";
    write_float_text(points[i].y, out);
    out.push_back(']');
  }
  out.push_back(']');
}

void write_polygon_rings(const Polygon& p, std::string& out) {
  out.push_back('[');
  write_points(p.exterior.points, out);
  for (const Line& ring : p.interiors) {
    out += ", ";
    write_points(ring.points, out);
  }
  out.push_back(']');
}

template <typename T, typename F>
void write_bound(const Bound<T>& b, bool start, std::string& out, F&& write) {
  switch (b.kind()) {
    case BoundKind::Included:
      if (!start) out.push_back('=');
      write(*b.value());
      break;
    case BoundKind::Excluded:
      write(*b.value());
      if (start) out.push_back('>');
      break;
    case BoundKind::Unbounded:
      break;
  }
}

template <typename T, typename F>
void write_range(const Bound<T>& start, const Bound<T>& end, std::string& out, F&& write) {
  write_bound(start, true, out, write);
  out += "..";
  write_bound(end, false, out, write);
}

}  // namespace

void fmt_sql_array(const Array& array, std::string& out, QueryTextFormat format) {
  if (array.empty()) {
    out += "[]";
    return;
  }
  const QueryTextFormat inner = format.inner();
  open_block('[', format, out);
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (i != 0) write_list_separator(inner.pretty, inner.level, out);
    array[i].fmt_sql(out, inner);
  }
  close_block(']', format, out);
}

void fmt_sql_object(const Object& object, std::string& out, QueryTextFormat format) {
  if (object.empty()) {
    out += "{  }";
    return;
  }
  const QueryTextFormat inner = format.inner();
  if (format.pretty) {
    open_block('{', format, out);
  } else {
    out += "{ ";
  }
  bool first = true;
  for (const auto& [key, value] : object) {
    if (!first) write_list_separator(inner.pretty, inner.level, out);
    first = false;
    write_escaped_object_key(key, out);
    out += ": ";
    value.fmt_sql(out, inner);
  }
  if (format.pretty) {
    close_block('}', format, out);
  } else {
    out += " }";
  }
}

void Number::fmt_sql(std::string& out) const {
  if (const auto* i = as_int()) {
    fmt::format_to(std::back_inserter(out), "{}", *i);
  } else if (const auto* f = as_float()) {
    if (std::isnan(*f)) {
      out += "NaN";
    } else if (std::isinf(*f)) {
      out += *f > 0 ? "Infinity" : "-Infinity";
    } else {
      write_float_text(*f, out);
      out.push_back('f');
    }
  } else {
    as_decimal()->append_to(out);
    out += "dec";
  }
}

std::string Number::to_sql() const {
  std::string s;
  fmt_sql(s);
  return s;
}

void Geometry::fmt_sql(std::string& out) const {
  if (const auto* p = get_if<Point>()) {
    out.push_back('(');
    write_float_text(p->x, out);
    out += ", ";
    write_float_text(p->y, out);
    out.push_back(')');
  } else if (const auto* l = get_if<Line>()) {
    out += "{ type: 'LineString', coordinates: ";
    write_points(l->points, out);
    out += " }";
  } else if (const auto* p = get_if<Polygon>()) {
    out += "{ type: 'Polygon', coordinates: ";
    write_polygon_rings(*p, out);
    out += " }";
  } else if (const auto* m = get_if<MultiPoint>()) {
    out += "{ type: 'MultiPoint', coordinates: ";
    write_points(m->points, out);
    out += " }";
  } else if (const auto* m = get_if<MultiLine>()) {
    out += "{ type: 'MultiLineString', coordinates: [";
    for (std::size_t i = 0; i < m->lines.size(); ++i) {
      if (i != 0) out += ", ";
      write_points(m->lines[i].points, out);
    }
    out += "] }";
  } else if (const auto* m = get_if<MultiPolygon>()) {
    out += "{ type: 'MultiPolygon', coordinates: [";
    for (std::size_t i = 0; i < m->polygons.size(); ++i) {
      if (i != 0) out += ", ";
      write_polygon_rings(m->polygons[i], out);
    }
    out += "] }";
  } else {
    const auto& c = *get_if<GeometryCollection>();
    out += "{ type: 'GeometryCollection', geometries: [";
    for (std::size_t i = 0; i < c.geometries.size(); ++i) {
      if (i != 0) out += ", ";
      c.geometries[i].fmt_sql(out);
    }
    out += "] }";
  }
}

void RecordIdKey::fmt_sql(std::string& out, QueryTextFormat format) const {
  switch (index()) {
    case kNumber:
      fmt::format_to(std::back_inserter(out), "{}", *as_number());
      break;
    case kString:
      write_escaped_record_table(*as_string(), out);
      break;
    case kUuid:
      as_uuid()->fmt_sql(out);
      break;
    case kArray:
      fmt_sql_array(*as_array(), out, format);
      break;
    case kObject:
      fmt_sql_object(*as_object(), out, format);
      break;
    default: {
      const RecordIdKeyRange& r = *as_range();
      write_range(r.start, r.end, out, [&](const RecordIdKey& k) { k.fmt_sql(out, format); });
    }
  }
}

void RecordId::fmt_sql(std::string& out, QueryTextFormat format) const {
  write_escaped_record_table(table, out);
  out.push_back(':');
  key.fmt_sql(out, format);
}

std::string RecordId::to_sql() const {
  std::string s;
  fmt_sql(s);
  return s;
}

void Range::fmt_sql(std::string& out, QueryTextFormat format) const {
  write_range(start, end, out, [&](const Value& v) { v.fmt_sql(out, format); });
}

void KindLiteral::fmt_sql(std::string& out) const {
  std::visit(
      [&out](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, String>) {
          write_quoted_string(x.text, out);
        } else if constexpr (std::is_same_v<T, Integer>) {
          fmt::format_to(std::back_inserter(out), "{}", x.value);
        } else if constexpr (std::is_same_v<T, Float>) {
          Number::from_float(x.value).fmt_sql(out);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          Number::from_decimal(x.value).fmt_sql(out);
        } else if constexpr (std::is_same_v<T, Duration>) {
          x.value.append_to(out);
        } else if constexpr (std::is_same_v<T, Array>) {
          out.push_back('[');
          for (std::size_t i = 0; i < x.kinds.size(); ++i) {
            if (i != 0) out += ", ";
            x.kinds[i].fmt_sql(out);
          }
          out.push_back(']');
        } else if constexpr (std::is_same_v<T, Object>) {
          out.push_back('{');
          bool first = true;
          for (const auto& [key, kind] : x.fields) {
            if (!first) out += ", ";
            first = false;
            out.append(key.view());
            out += ": ";
            kind.fmt_sql(out);
          }
          out.push_back('}');
        } else {
          out += x.value ? "true" : "false";
        }
      },
      v_);
}

void Kind::fmt_sql(std::string& out) const {
  const auto joined_idents = [&out](std::string_view head, const std::vector<Strand>& names) {
    out.append(head);
    if (names.empty()) return;
    out.push_back('<');
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i != 0) out += " | ";
      write_escaped_ident(names[i], out);
    }
    out.push_back('>');
  };
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Any>)
          out += "any";
        else if constexpr (std::is_same_v<T, None>)
          out += "none";
        else if constexpr (std::is_same_v<T, Null>)
          out += "null";
        else if constexpr (std::is_same_v<T, Bool>)
          out += "bool";
        else if constexpr (std::is_same_v<T, Bytes>)
          out += "bytes";
        else if constexpr (std::is_same_v<T, Datetime>)
          out += "datetime";
        else if constexpr (std::is_same_v<T, Decimal>)
          out += "decimal";
        else if constexpr (std::is_same_v<T, Duration>)
          out += "duration";
        else if constexpr (std::is_same_v<T, Float>)
          out += "float";
        else if constexpr (std::is_same_v<T, Int>)
          out += "int";
        else if constexpr (std::is_same_v<T, Number>)
          out += "number";
        else if constexpr (std::is_same_v<T, Object>)
          out += "object";
        else if constexpr (std::is_same_v<T, String>)
          out += "string";
        else if constexpr (std::is_same_v<T, Uuid>)
          out += "uuid";
        else if constexpr (std::is_same_v<T, Regex>)
          out += "regex";
        else if constexpr (std::is_same_v<T, Table>)
          joined_idents("table", x.names);
        else if constexpr (std::is_same_v<T, Record>)
          joined_idents("record", x.tables);
        else if constexpr (std::is_same_v<T, Geometry>) {
          out += "geometry";
          if (!x.kinds.empty()) {
            out.push_back('<');
            for (std::size_t i = 0; i < x.kinds.size(); ++i) {
              if (i != 0) out += " | ";
              out.append(geometry_kind_name(x.kinds[i]));
            }
            out.push_back('>');
          }
        } else if constexpr (std::is_same_v<T, Either>) {
          for (std::size_t i = 0; i < x.kinds.size(); ++i) {
            if (i != 0) out += " | ";
            x.kinds[i].fmt_sql(out);
          }
        } else if constexpr (std::is_same_v<T, Set> || std::is_same_v<T, Array>) {
          out += std::is_same_v<T, Set> ? "set" : "array";
          if (x.element->template is<Any>() && !x.size) return;
          out.push_back('<');
          x.element->fmt_sql(out);
          if (x.size) fmt::format_to(std::back_inserter(out), ", {}", *x.size);
          out.push_back('>');
        } else if constexpr (std::is_same_v<T, Function>)
          out += "function";
        else if constexpr (std::is_same_v<T, Range>)
          out += "range";
        else if constexpr (std::is_same_v<T, Literal>)
          x.literal->fmt_sql(out);
        else {
          out += "file";
          if (x.buckets.empty()) return;
          out.push_back('<');
          for (std::size_t i = 0; i < x.buckets.size(); ++i) {
            if (i != 0) out += " | ";
            out.append(x.buckets[i].view());
          }
          out.push_back('>');
        }
      },
      v_);
}

std::string Kind::to_sql() const {
  std::string s;
  fmt_sql(s);
  return s;
}

void Value::fmt_sql(std::string& out, QueryTextFormat format) const {
  switch (index()) {
    case Index::None:
      out += "NONE";
      break;
    case Index::Null:
      out += "NULL";
      break;
    case Index::Bool:
      out += *get_if<bool>() ? "true" : "false";
      break;
    case Index::Number:
      get_if<Number>()->fmt_sql(out);
      break;
    case Index::String:
      write_quoted_string(*get_if<Strand>(), out);
      break;
    case Index::Duration:
      get_if<Duration>()->fmt_sql(out);
      break;
    case Index::Datetime:
      out.push_back('d');
      write_quoted_string(get_if<Datetime>()->to_rfc3339(), out);
      break;
    case Index::Uuid:
      get_if<Uuid>()->fmt_sql(out);
      break;
    case Index::Array:
      fmt_sql_array(*get_if<Array>(), out, format);
      break;
    case Index::Set: {
      const VecSet& s = *get_if<VecSet>();
      out.push_back('{');
      for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != 0) out += ", ";
        s[i].fmt_sql(out, format);
      }
      if (s.size() <= 1) out.push_back(',');
      out.push_back('}');
      break;
    }
    case Index::Object:
      fmt_sql_object(*get_if<Object>(), out, format);
      break;
    case Index::Geometry:
      get_if<Geometry>()->fmt_sql(out);
      break;
    case Index::Bytes: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "b\"";
      for (std::uint8_t b : *get_if<Bytes>()) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
      }
      out.push_back('"');
      break;
    }
    case Index::Table:
      write_escaped_table_name(get_if<Table>()->name, out);
      break;
    case Index::RecordId:
      get_if<RecordId>()->fmt_sql(out, format);
      break;
    case Index::File:
      write_file_text(get_if<File>()->bucket, get_if<File>()->key, out);
      break;
    case Index::Regex: {
      out.push_back('/');
      for (char c : get_if<Regex>()->pattern()) {
        if (c == '/') out.push_back('\\');
        out.push_back(c);
      }
      out.push_back('/');
      break;
    }
    case Index::Range:
      get_if<Range>()->fmt_sql(out, format);
      break;
    case Index::Closure: {
      const Closure& c = *get_if<Closure>();
      const Closure::Expr* e = c.as_expr();
      if (e == nullptr) {
        out += "|| THROW \"builtin\"";
        break;
      }
      out.push_back('|');
      for (std::size_t i = 0; i < e->args.size(); ++i) {
        if (i != 0) out += ", ";
        out.push_back('$');
        write_escaped_ident(e->args[i].name, out);
        out += ": ";
        const bool either = e->args[i].kind.is<Kind::Either>();
        if (either) out.push_back('<');
        e->args[i].kind.fmt_sql(out);
        if (either) out.push_back('>');
      }
      out.push_back('|');
      if (e->returns) {
        out += " -> ";
        e->returns->fmt_sql(out);
      }
      out.push_back(' ');
      e->body->fmt_sql(out, format);
      break;
    }
  }
}

std::string Value::to_sql(QueryTextFormat format) const {
  std::string s;
  fmt_sql(s, format);
  return s;
}

namespace {

template <typename E>
void append_element_suffix(const ElementPosition& position, std::string_view verb,
                           const std::string& into, std::string& out) {
  if (const auto* i = std::get_if<std::size_t>(&position)) {
    fmt::format_to(std::back_inserter(out), " when {} element at index {} of `{}`", verb, *i, into);
  } else if (const auto* k = std::get_if<std::string>(&position)) {
    fmt::format_to(std::back_inserter(out), " when {} value for key '{}' of `{}`", verb, *k, into);
  } else {
    fmt::format_to(std::back_inserter(out), " when {} an element of `{}`", verb, into);
  }
}

}  // namespace

std::string CoerceError::message() const {
  if (const auto* k = get_if<InvalidKind>()) {
    return fmt::format("Expected `{}` but found `{}`", k->into, k->from.to_sql());
  }
  if (const auto* l = get_if<InvalidLength>()) {
    return fmt::format("Expected `{}` but found a collection of length `{}`", l->into, l->len);
  }
  const auto& e = *get_if<ElementOf>();
  std::string out = e.inner->message();
  append_element_suffix<CoerceError>(e.position, "coercing", e.into, out);
  return out;
}

std::string CastError::message() const {
  if (const auto* k = get_if<InvalidKind>()) {
    return fmt::format("Could not cast into `{}` using input `{}`", k->into, k->from.to_sql());
  }
  if (const auto* l = get_if<InvalidLength>()) {
    return fmt::format("Expected `{}` but found a collection of length `{}`", l->into, l->len);
  }
  if (const auto* e = get_if<ElementOf>()) {
    std::string out = e->inner->message();
    append_element_suffix<CastError>(e->position, "casting", e->into, out);
    return out;
  }
  std::string range;
  get_if<RangeSizeLimit>()->value->fmt_sql(range);
  return fmt::format(
      "Casting range `{}` to an array would create an array larger then the max allocation limit.",
      range);
}

}  // namespace mervik::val
