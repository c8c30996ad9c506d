#include "engine/types/flatbuffers_decoder.hpp"

#include <flatbuffers/flatbuffers.h>
#include <fmt/format.h>

#include "engine/types/duration_parser.hpp"
#include "engine/types/flatbuffers_schema.hpp"
#include "engine/types/flatbuffers_verifier.hpp"

namespace mervik::types {
namespace {

namespace f = fb::field;
using fb::VOffset;

// A table of a verified buffer.
struct TableRef {
  const std::uint8_t* buf;
  std::size_t pos;

  template <class T>
  T read_at(std::size_t p) const {
    return flatbuffers::ReadScalar<T>(buf + p);
  }
  std::size_t field_pos(VOffset field) const {
    const std::size_t vt =
        pos - static_cast<std::size_t>(static_cast<std::int64_t>(read_at<std::int32_t>(pos)));
    if (field >= read_at<std::uint16_t>(vt)) return 0;
    const auto fo = read_at<std::uint16_t>(vt + field);
    return fo == 0 ? 0 : pos + fo;
  }
  template <class T>
  T scalar(VOffset field) const {
    const std::size_t p = field_pos(field);
    return p == 0 ? T{} : read_at<T>(p);
  }
  // The target of an offset field, or 0.
  std::size_t target(VOffset field) const {
    const std::size_t p = field_pos(field);
    return p == 0 ? 0 : p + read_at<std::uint32_t>(p);
  }
  std::optional<TableRef> table(VOffset field) const {
    const std::size_t t = target(field);
    if (t == 0) return std::nullopt;
    return TableRef{buf, t};
  }
  std::optional<std::string_view> string(VOffset field) const {
    const std::size_t t = target(field);
    if (t == 0) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(buf + t + 4), read_at<std::uint32_t>(t));
  }
  std::optional<std::span<const std::uint8_t>> bytes(VOffset field) const {
    const std::size_t t = target(field);
    if (t == 0) return std::nullopt;
    return std::span(buf + t + 4, read_at<std::uint32_t>(t));
  }
  // The element tables of a vector of tables.
  std::optional<std::vector<TableRef>> tables(VOffset field) const {
    const std::size_t t = target(field);
    if (t == 0) return std::nullopt;
    const std::uint32_t n = read_at<std::uint32_t>(t);
    std::vector<TableRef> out;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t elem = t + 4 + 4 * static_cast<std::size_t>(i);
      out.push_back(TableRef{buf, elem + read_at<std::uint32_t>(elem)});
    }
    return out;
  }
};

using Err = std::unexpected<FbDecodeError>;
Err error(std::string message) {
  return Err(FbDecodeError{std::move(message), std::nullopt});
}

std::expected<PublicValue, FbDecodeError> value(const TableRef& t);
std::expected<PublicRecordIdKey, FbDecodeError> record_id_key(const TableRef& t);
std::expected<PublicGeometry, FbDecodeError> geometry(const TableRef& t);

std::expected<Uuid, FbDecodeError> uuid(const TableRef& t) {
  const auto b = t.bytes(f::kUuidBytes);
  if (!b) return error("Missing bytes in Uuid");
  if (b->size() != 16) return error("Invalid UUID format");
  Uuid u;
  std::copy(b->begin(), b->end(), u.bytes.begin());
  return u;
}

std::expected<PublicArray, FbDecodeError> values(const TableRef& t) {
  const auto items = t.tables(f::kValues);
  if (!items) return error("Values is not set");
  PublicArray out;
  out.reserve(items->size());
  for (const auto& item : *items) {
    auto v = value(item);
    if (!v) return Err(std::move(v.error()));
    out.push_back(std::move(*v));
  }
  return out;
}

std::expected<PublicObject, FbDecodeError> object(const TableRef& t) {
  const auto items = t.tables(f::kItems);
  if (!items) return error("Missing items in Object");
  PublicObject out;
  for (const auto& item : *items) {
    const auto key = item.string(f::kEntryKey);
    if (!key) return error("Missing key in Object entry");
    const auto member = item.table(f::kEntryValue);
    if (!member) return error("Missing value in Object entry");
    auto v = value(*member);
    if (!v) return Err(std::move(v.error()));
    out.entries.insert_or_assign(std::string(*key), std::move(*v));
  }
  return out;
}

template <class T, class Decode>
std::expected<Bound<T>, FbDecodeError> bound(const TableRef& t, VOffset type_field,
                                             VOffset member_field, std::string_view side,
                                             std::string_view range_name, Decode&& decode) {
  const auto type = t.scalar<std::uint8_t>(type_field);
  if (type == fb::kBoundNone || type > fb::kBoundTypeMax) {
    return error(fmt::format("Invalid {} type in {}", side, range_name));
  }
  const auto member = t.table(member_field);
  if (!member) return error(fmt::format("Missing {} in {}", side, range_name));
  if (type == fb::kUnbounded) return Bound<T>(Unbounded{});
  auto v = decode(*member);
  if (!v) return Err(std::move(v.error()));
  if (type == fb::kInclusive) return Bound<T>(Included<T>{std::move(*v)});
  return Bound<T>(Excluded<T>{std::move(*v)});
}

template <class T, class R, class Decode>
std::expected<R, FbDecodeError> range(const TableRef& t, std::string_view name, Decode decode) {
  auto start = bound<T>(t, f::kStartType, f::kStart, "start", name, decode);
  if (!start) return Err(std::move(start.error()));
  auto end = bound<T>(t, f::kEndType, f::kEnd, "end", name, decode);
  if (!end) return Err(std::move(end.error()));
  return R{std::move(*start), std::move(*end)};
}

std::expected<PublicRecordIdKey, FbDecodeError> record_id_key(const TableRef& t) {
  const auto type = t.scalar<std::uint8_t>(f::kIdType);
  const auto member = t.table(f::kId);
  const auto expect = [&](std::string_view name) {
    return error(fmt::format("Expected {} Id", name));
  };
  switch (type) {
    case fb::kKeyInt64:
      if (!member) return expect("Int64");
      return PublicRecordIdKey(member->scalar<std::int64_t>(f::kScalar));
    case fb::kKeyString: {
      if (!member) return expect("String");
      const auto s = member->string(f::kScalar);
      if (!s) return error("Missing String value");
      return PublicRecordIdKey(std::string(*s));
    }
    case fb::kKeyUuid: {
      if (!member) return expect("Uuid");
      auto u = uuid(*member);
      if (!u) return Err(std::move(u.error()));
      return PublicRecordIdKey(*u);
    }
    case fb::kKeyArray: {
      if (!member) return expect("Array");
      auto a = values(*member);
      if (!a) return Err(std::move(a.error()));
      return PublicRecordIdKey(std::move(*a));
    }
    case fb::kKeyRange: {
      if (!member) return expect("Range");
      auto r = range<PublicRecordIdKey, PublicRecordIdKeyRange>(*member, "IdRange", record_id_key);
      if (!r) return Err(std::move(r.error()));
      return PublicRecordIdKey(std::move(*r));
    }
    case fb::kKeyObject: {
      if (!member) return expect("Object");
      auto o = object(*member);
      if (!o) return Err(std::move(o.error()));
      return PublicRecordIdKey(std::move(*o));
    }
    default:
      return error("Unsupported RecordIdKey type for FlatBuffers deserialization: " +
                   fb::record_id_key_type_name(type));
  }
}

std::optional<LineString> points(const TableRef& t, VOffset field) {
  const auto items = t.tables(field);
  if (!items) return std::nullopt;
  LineString out;
  out.reserve(items->size());
  for (const auto& p : *items)
    out.push_back(Point{p.scalar<double>(f::kX), p.scalar<double>(f::kY)});
  return out;
}

std::expected<Polygon, FbDecodeError> polygon(const TableRef& t) {
  const auto exterior = t.table(f::kExterior);
  if (!exterior) return error("Missing exterior in Polygon");
  auto ext = points(*exterior, f::kPoints);
  if (!ext) return error("Points is not set");
  Polygon out;
  out.exterior = std::move(*ext);
  close_ring(out.exterior);
  if (const auto rings = t.tables(f::kInteriors)) {
    for (const auto& ring : *rings) {
      auto r = points(ring, f::kPoints);
      if (!r) return error("Points is not set");
      close_ring(*r);
      out.interiors.push_back(std::move(*r));
    }
  }
  return out;
}

std::expected<PublicGeometry, FbDecodeError> geometry(const TableRef& t) {
  const auto type = t.scalar<std::uint8_t>(f::kGeometryType);
  if (type == fb::kGeometryNone || type > fb::kGeometryTypeMax) {
    return error("Unsupported geometry type for FlatBuffers deserialization: " +
                 fb::geometry_type_name(type));
  }
  const auto member = t.table(f::kGeometry);
  switch (type) {
    case fb::kPoint:
      if (!member) return error("Expected Point geometry");
      return PublicGeometry(Point{member->scalar<double>(f::kX), member->scalar<double>(f::kY)});
    case fb::kLineString: {
      if (!member) return error("Expected LineString geometry");
      auto p = points(*member, f::kPoints);
      if (!p) return error("Points is not set");
      return PublicGeometry(geometry::Line{std::move(*p)});
    }
    case fb::kPolygon: {
      if (!member) return error("Expected Polygon geometry");
      auto p = polygon(*member);
      if (!p) return Err(std::move(p.error()));
      return PublicGeometry(std::move(*p));
    }
    case fb::kMultiPoint: {
      if (!member) return error("Expected MultiPoint geometry");
      auto p = points(*member, f::kPoints);
      if (!p) return error("Points is not set");
      return PublicGeometry(geometry::MultiPoint{std::move(*p)});
    }
    case fb::kMultiLineString: {
      if (!member) return error("Expected MultiLineString geometry");
      const auto lines = member->tables(f::kLines);
      if (!lines) return error("Lines is not set");
      geometry::MultiLine out;
      for (const auto& l : *lines) {
        auto p = points(l, f::kPoints);
        if (!p) return error("Points is not set");
        out.lines.push_back(std::move(*p));
      }
      return PublicGeometry(std::move(out));
    }
    case fb::kMultiPolygon: {
      if (!member) return error("Expected MultiPolygon geometry");
      const auto polys = member->tables(f::kPolygons);
      if (!polys) return error("Polygons is not set");
      geometry::MultiPolygon out;
      for (const auto& p : *polys) {
        auto poly = polygon(p);
        if (!poly) return Err(std::move(poly.error()));
        out.polygons.push_back(std::move(*poly));
      }
      return PublicGeometry(std::move(out));
    }
    default: {
      if (!member) return error("Expected GeometryCollection");
      const auto members = member->tables(f::kGeometries);
      if (!members) return error("Geometries is not set");
      geometry::Collection out;
      for (const auto& m : *members) {
        auto g = geometry(m);
        if (!g) return Err(std::move(g.error()));
        out.geometries.push_back(std::move(*g));
      }
      return PublicGeometry(std::move(out));
    }
  }
}

std::expected<PublicValue, FbDecodeError> value(const TableRef& t) {
  const auto type = t.scalar<std::uint8_t>(f::kValueType);
  if (type == fb::kValueNone) return PublicValue(None{});
  if (type > fb::kValueTypeMax || type == fb::kStringRecordId) {
    return error("Unsupported value type for Flatbuffers deserialization: " +
                 fb::value_type_name(type));
  }
  // Verification guarantees the member table of a set type; its absence is still an error.
  const auto m = t.table(f::kValue);
  if (!m) return error("Missing value for " + fb::value_type_name(type));
  switch (type) {
    case fb::kNull:
      return PublicValue(Null{});
    case fb::kBool:
      return PublicValue(m->scalar<std::uint8_t>(f::kScalar) != 0);
    case fb::kInt64:
      return PublicValue::from_int(m->scalar<std::int64_t>(f::kScalar));
    case fb::kFloat64:
      return PublicValue::from_float(m->scalar<double>(f::kScalar));
    case fb::kDecimal: {
      const auto s = m->string(f::kScalar);
      if (!s) return error("Missing decimal string");
      auto d = Decimal::parse(*s);
      if (!d) {
        return Err(FbDecodeError{"Failed to parse decimal",
                                 std::string(mervik::val::decimal_error_message(d.error()))});
      }
      return PublicValue::from_decimal(*d);
    }
    case fb::kString: {
      const auto s = m->string(f::kScalar);
      if (!s) return error("Missing string value");
      return PublicValue(std::string(*s));
    }
    case fb::kBytes: {
      const auto b = m->bytes(f::kScalar);
      if (!b) return error("Missing value in Bytes");
      return PublicValue(Bytes(std::vector<std::uint8_t>(b->begin(), b->end())));
    }
    case fb::kDuration: {
      const auto d = duration_from_parts(m->scalar<std::uint64_t>(f::kSeconds),
                                         m->scalar<std::uint32_t>(f::kNanos));
      if (!d) return error("Invalid duration: nanoseconds carry past the largest seconds value");
      return PublicValue(*d);
    }
    case fb::kDatetime: {
      auto d = datetime_from_timestamp(m->scalar<std::int64_t>(f::kSeconds),
                                       m->scalar<std::uint32_t>(f::kNanos));
      if (!d) return error("Invalid timestamp format");
      return PublicValue(*d);
    }
    case fb::kUuid: {
      auto u = uuid(*m);
      if (!u) return Err(std::move(u.error()));
      return PublicValue(*u);
    }
    case fb::kGeometry: {
      auto g = geometry(*m);
      if (!g) return Err(std::move(g.error()));
      return PublicValue(std::move(*g));
    }
    case fb::kTable: {
      const auto s = m->string(f::kScalar);
      if (!s) return error("Missing table value");
      return PublicValue(Table{std::string(*s)});
    }
    case fb::kRecordId: {
      const auto table = m->string(f::kRecordTable);
      if (!table) return error("Missing table in RecordId");
      const auto id = m->table(f::kRecordKey);
      if (!id) return error("Missing id in RecordId");
      auto key = record_id_key(*id);
      if (!key) return Err(std::move(key.error()));
      return PublicValue(PublicRecordId{std::string(*table), std::move(*key)});
    }
    case fb::kFile: {
      const auto bucket = m->string(f::kBucket);
      if (!bucket) return error("Missing bucket in File");
      const auto key = m->string(f::kFileKey);
      if (!key) return error("Missing key in File");
      return PublicValue(File{std::string(*bucket), std::string(*key)});
    }
    case fb::kRange: {
      auto r = range<PublicValue, PublicRange>(*m, "Range", value);
      if (!r) return Err(std::move(r.error()));
      return PublicValue(std::move(*r));
    }
    case fb::kRegex: {
      const auto s = m->string(f::kScalar);
      if (!s) return error("Missing regex value");
      std::string pattern;
      pattern.reserve(s->size());
      for (std::size_t i = 0; i < s->size(); ++i) {
        if ((*s)[i] == '\\' && i + 1 < s->size() && (*s)[i + 1] == '/') {
          pattern.push_back('/');
          ++i;
        } else {
          pattern.push_back((*s)[i]);
        }
      }
      auto re = Regex::compile(pattern);
      if (!re) return error(std::move(re.error()));
      return PublicValue(std::move(*re));
    }
    case fb::kObject: {
      auto o = object(*m);
      if (!o) return Err(std::move(o.error()));
      return PublicValue(std::move(*o));
    }
    case fb::kArray: {
      auto a = values(*m);
      if (!a) return Err(std::move(a.error()));
      return PublicValue(std::move(*a));
    }
    default: {  // Set: the first of equal elements stays
      auto a = values(*m);
      if (!a) return Err(std::move(a.error()));
      return PublicValue(PublicSet::from_values_keep_first(std::move(*a)));
    }
  }
}

}  // namespace

std::expected<PublicValue, FbDecodeError> decode_flatbuffers_value(
    std::span<const std::uint8_t> buffer, std::size_t root) {
  return value(TableRef{buffer.data(), root});
}

std::expected<PublicValue, std::string> read_flatbuffers_value(
    std::span<const std::uint8_t> buffer) {
  const auto root = verify_flatbuffers_value(buffer, body_verifier_options(buffer.size()));
  if (!root) return std::unexpected(root.error().message());
  auto v = decode_flatbuffers_value(buffer, *root);
  if (!v) return std::unexpected(std::move(v.error().message));
  return std::move(*v);
}

}  // namespace mervik::types
