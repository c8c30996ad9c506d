#include "engine/revision/value_codec.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "engine/revision/collection_walkers.hpp"
#include "engine/revision/number_parts.hpp"
#include "engine/revision/try.hpp"

namespace mervik::revision {

using val::Value;

namespace {

constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

RevisionError too_deep_to_write() {
  return RevisionError::serialize("value nests deeper than the depth limit");
}

Result<void> write_value_at(Buffer& out, const Value& value, int depth);
Result<Value> read_value_at(Reader& in, int depth);
Result<Value> read_body_at(Reader& in, std::uint16_t revision, int depth);

// ---- numbers, durations, instants, uuids

NumberParts parts_of(const val::Number& n) {
  switch (n.type()) {
    case val::Number::Type::Int:
      return NumberParts{*n.as_int()};
    case val::Number::Type::Float:
      return NumberParts{*n.as_float()};
    case val::Number::Type::Decimal:
      break;
  }
  return NumberParts{*n.as_decimal()};
}

val::Number number_of(const NumberParts& p) {
  switch (p.index()) {
    case 0:
      return val::Number::from_int(std::get<0>(p));
    case 1:
      return val::Number::from_float(std::get<1>(p));
    default:
      return val::Number::from_decimal(std::get<2>(p));
  }
}

// ---- geometry

void write_coords(Buffer& out, const std::vector<val::Point>& points) {
  write_varint(out, points.size());
  for (const auto& p : points) {
    write_f64(out, p.x);
    write_f64(out, p.y);
  }
}

void write_polygon(Buffer& out, const val::Polygon& polygon) {
  write_coords(out, polygon.exterior.points);
  write_varint(out, polygon.interiors.size());
  for (const auto& ring : polygon.interiors) write_coords(out, ring.points);
}

void write_geometry_at(Buffer& out, const val::Geometry& g) {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(g.variant().index()));
  std::visit(
      [&](const auto& shape) {
        using T = std::decay_t<decltype(shape)>;
        if constexpr (std::is_same_v<T, val::Point>) {
          write_f64(out, shape.x);
          write_f64(out, shape.y);
        } else if constexpr (std::is_same_v<T, val::Line> || std::is_same_v<T, val::MultiPoint>) {
          write_coords(out, shape.points);
        } else if constexpr (std::is_same_v<T, val::Polygon>) {
          write_polygon(out, shape);
        } else if constexpr (std::is_same_v<T, val::MultiLine>) {
          write_varint(out, shape.lines.size());
          for (const auto& l : shape.lines) write_coords(out, l.points);
        } else if constexpr (std::is_same_v<T, val::MultiPolygon>) {
          write_varint(out, shape.polygons.size());
          for (const auto& p : shape.polygons) write_polygon(out, p);
        } else {
          write_varint(out, shape.geometries.size());
          for (const auto& member : shape.geometries) write_geometry_at(out, member);
        }
      },
      g.variant());
}

Result<val::Point> read_point(Reader& in) {
  val::Point p;
  REVISION_TRY_ASSIGN(p.x, read_f64(in));
  REVISION_TRY_ASSIGN(p.y, read_f64(in));
  return p;
}

Result<std::vector<val::Point>> read_coords(Reader& in) {
  std::uint64_t count = 0;
  REVISION_TRY_ASSIGN(count, read_varint(in));
  if (count > in.remaining() / 16) {
    in.clear();
    return fail(RevisionError::eof());
  }
  std::vector<val::Point> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    val::Point p;
    REVISION_TRY_ASSIGN(p, read_point(in));
    points.push_back(p);
  }
  return points;
}

// Readers close every non-empty ring whose ends differ (a NaN counts as different).
void close_ring(std::vector<val::Point>& ring) {
  if (ring.empty()) return;
  const auto& a = ring.front();
  const auto& b = ring.back();
  if (!(a.x == b.x) || !(a.y == b.y)) ring.push_back(a);
}

Result<val::Line> read_line(Reader& in) {
  val::Line line;
  REVISION_TRY_ASSIGN(line.points, read_coords(in));
  return line;
}

Result<val::Polygon> read_polygon(Reader& in) {
  val::Polygon polygon;
  REVISION_TRY_ASSIGN(polygon.exterior.points, read_coords(in));
  REVISION_TRY_ASSIGN(polygon.interiors, read_sequence(in, read_line));
  close_ring(polygon.exterior.points);
  for (auto& ring : polygon.interiors) close_ring(ring.points);
  return polygon;
}

Result<val::Geometry> read_geometry_at(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  REVISION_TRY(expect_revision(in, "Geometry", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0: {
      val::Point p;
      REVISION_TRY_ASSIGN(p, read_point(in));
      return val::Geometry(p);
    }
    case 1: {
      val::Line l;
      REVISION_TRY_ASSIGN(l, read_line(in));
      return val::Geometry(std::move(l));
    }
    case 2: {
      val::Polygon p;
      REVISION_TRY_ASSIGN(p, read_polygon(in));
      return val::Geometry(std::move(p));
    }
    case 3: {
      val::MultiPoint m;
      REVISION_TRY_ASSIGN(m.points, read_coords(in));
      return val::Geometry(std::move(m));
    }
    case 4: {
      val::MultiLine m;
      REVISION_TRY_ASSIGN(m.lines, read_sequence(in, read_line));
      return val::Geometry(std::move(m));
    }
    case 5: {
      val::MultiPolygon m;
      REVISION_TRY_ASSIGN(m.polygons, read_sequence(in, read_polygon));
      return val::Geometry(std::move(m));
    }
    case 6: {
      val::GeometryCollection c;
      REVISION_TRY_ASSIGN(c.geometries, read_sequence(in, [depth](Reader& r) {
                            return read_geometry_at(r, depth + 1);
                          }));
      return val::Geometry(std::move(c));
    }
    default:
      return fail(invalid_discriminant(index, "Geometry", 1));
  }
}

// ---- collection bodies (revision 2)

Result<void> join_payload(Buffer& out, const Buffer& payload) {
  if (payload.size() > kU32Max) {
    return fail(RevisionError::serialize("optimised struct payload exceeds u32::MAX bytes"));
  }
  put_u8(out, 2);
  put_u32_le(out, static_cast<std::uint32_t>(payload.size()));
  put_bytes(out, payload);
  return {};
}

Result<void> write_seq_body(Buffer& out, std::vector<Buffer> elements, bool sort,
                            std::string_view overflow_text) {
  if (sort && elements.size() >= 2) {
    std::sort(elements.begin(), elements.end(),
              [](const Buffer& a, const Buffer& b) { return compare_encoded(a, b) < 0; });
  }
  const std::size_t n = elements.size();
  Buffer payload;
  const bool indexed = n >= 8;
  put_u8(payload, indexed ? 1 : 0);
  write_varint(payload, n);
  if (indexed) {
    std::uint64_t offset = 0;
    for (const auto& e : elements) {
      if (offset > kU32Max) return fail(RevisionError::serialize(std::string(overflow_text)));
      put_u32_le(payload, static_cast<std::uint32_t>(offset));
      offset += e.size();
    }
  }
  for (const auto& e : elements) put_bytes(payload, e);
  return join_payload(out, payload);
}

Result<void> write_array_at(Buffer& out, const val::Array& array, int depth) {
  std::vector<Buffer> elements;
  elements.reserve(array.size());
  for (const auto& v : array) {
    Buffer e;
    REVISION_TRY(write_value_at(e, v, depth + 1));
    elements.push_back(std::move(e));
  }
  return write_seq_body(out, std::move(elements), false, "indexed seq exceeds u32::MAX");
}

Result<void> write_set_at(Buffer& out, const val::VecSet& set, int depth) {
  std::vector<Buffer> elements;
  elements.reserve(set.size());
  for (const auto& v : set) {
    Buffer e;
    REVISION_TRY(write_value_at(e, v, depth + 1));
    elements.push_back(std::move(e));
  }
  return write_seq_body(out, std::move(elements), true,
                        "indexed set element region exceeds u32::MAX");
}

Result<void> write_object_at(Buffer& out, const val::Object& object, int depth) {
  std::vector<std::pair<Buffer, Buffer>> entries;
  entries.reserve(object.size());
  for (const auto& [key, value] : object) {
    Buffer k, v;
    write_text(k, key.view());
    REVISION_TRY(write_value_at(v, value, depth + 1));
    entries.emplace_back(std::move(k), std::move(v));
  }
  if (entries.size() >= 2) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return compare_encoded(a.first, b.first) < 0; });
  }
  const std::size_t n = entries.size();
  Buffer payload;
  if (n < 8) {
    put_u8(payload, 0);
    write_varint(payload, n);
    for (const auto& [k, v] : entries) {
      put_bytes(payload, k);
      put_bytes(payload, v);
    }
    return join_payload(out, payload);
  }
  put_u8(payload, 1);
  write_varint(payload, n);
  std::uint64_t koff = 0, voff = 0;
  for (const auto& [k, v] : entries) {
    if (koff > kU32Max)
      return fail(RevisionError::serialize("indexed map key region exceeds u32::MAX"));
    if (voff > kU32Max) {
      return fail(RevisionError::serialize("indexed map value region exceeds u32::MAX"));
    }
    put_u32_le(payload, static_cast<std::uint32_t>(koff));
    put_u32_le(payload, static_cast<std::uint32_t>(voff));
    koff += k.size();
    voff += v.size();
  }
  if (koff > kU32Max)
    return fail(RevisionError::serialize("indexed map key region exceeds u32::MAX"));
  if (voff > kU32Max)
    return fail(RevisionError::serialize("indexed map value region exceeds u32::MAX"));
  put_u32_le(payload, static_cast<std::uint32_t>(koff));
  put_u32_le(payload, static_cast<std::uint32_t>(voff));
  for (const auto& e : entries) put_bytes(payload, e.first);
  for (const auto& e : entries) put_bytes(payload, e.second);
  return join_payload(out, payload);
}

// ---- collection readers (revisions 1 and 2)

// The payload of a revision-2 collection body, after the revision byte, as a reader of its own.
Result<Reader> read_envelope(Reader& in) {
  std::uint32_t len = 0;
  REVISION_TRY_ASSIGN(len, in.read_u32_le());
  ByteView payload;
  REVISION_TRY_ASSIGN(payload, in.take(len));
  return Reader(payload);
}

struct PayloadHeader {
  bool indexed = false;
  std::uint64_t count = 0;
};

Result<PayloadHeader> read_payload_header(Reader& payload) {
  PayloadHeader h;
  std::uint8_t flags = 0;
  REVISION_TRY_ASSIGN(flags, payload.take_byte());
  h.indexed = (flags & 1) != 0;
  REVISION_TRY_ASSIGN(h.count, read_varint(payload));
  return h;
}

// Steps over an offset table without using it; a table larger than the payload is a short input.
Result<void> skip_table(Reader& payload, std::uint64_t entries, std::uint64_t width) {
  if (entries > payload.remaining() / width) {
    payload.clear();
    return fail(RevisionError::eof());
  }
  return payload.skip(static_cast<std::size_t>(entries * width));
}

// Every stored value takes at least two bytes.
constexpr std::size_t kMinValueSize = 2;

Result<std::vector<Value>> read_values(Reader& in, std::uint64_t count, int depth) {
  std::vector<Value> values;
  values.reserve(bounded_reserve(count, in.remaining(), kMinValueSize));
  for (std::uint64_t i = 0; i < count; ++i) {
    Value v;
    REVISION_TRY_ASSIGN(v, read_value_at(in, depth + 1));
    values.push_back(std::move(v));
  }
  return values;
}

// Revision 1: the count and the elements. Revision 2: the envelope and the sequence payload.
Result<std::vector<Value>> read_seq_elements(Reader& in, std::string_view type, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, type, 1, 2));
  if (rev == 1) {
    std::uint64_t count = 0;
    REVISION_TRY_ASSIGN(count, read_varint(in));
    return read_values(in, count, depth);
  }
  Reader payload;
  REVISION_TRY_ASSIGN(payload, read_envelope(in));
  PayloadHeader h;
  REVISION_TRY_ASSIGN(h, read_payload_header(payload));
  if (h.indexed) REVISION_TRY(skip_table(payload, h.count, 4));
  return read_values(payload, h.count, depth);
}

Result<val::Array> read_array_at(Reader& in, int depth) {
  return read_seq_elements(in, "Array", depth);
}

Result<val::VecSet> read_set_at(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  const Reader before = in;
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Set", 1, 2));
  in = before;
  std::vector<Value> values;
  REVISION_TRY_ASSIGN(values, read_seq_elements(in, "Set", depth));
  if (rev == 1) {
    for (std::size_t i = 1; i < values.size(); ++i) {
      const auto o = Value::cmp(values[i], values[i - 1]);
      if (o == val::Ordering::Less || o == val::Ordering::Equal) {
        return fail(
            RevisionError::deserialize("VecSet revision payload: elements not strictly ascending"));
      }
    }
  } else {
    std::stable_sort(values.begin(), values.end(),
                     [](const Value& a, const Value& b) { return Value::total_cmp(a, b) < 0; });
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (Value::total_cmp(values[i - 1], values[i]) == 0) {
        return fail(RevisionError::deserialize("indexed-set decode: duplicate elements"));
      }
    }
  }
  bool ascending = true;
  for (std::size_t i = 1; i < values.size() && ascending; ++i) {
    ascending = Value::total_cmp(values[i - 1], values[i]) < 0;
  }
  if (ascending) {
    if (auto set = val::VecSet::from_sorted(std::move(values))) return std::move(*set);
    return fail(RevisionError::deserialize("indexed-set decode: duplicate elements"));
  }
  // Only elements that the order cannot compare get here (revision 1 lets them pass): the set
  // keeps them in its own order.
  return val::VecSet::from_values(std::move(values));
}

using Entry = std::pair<val::Strand, Value>;

Result<val::Strand> read_key(Reader& in) {
  std::string_view text;
  REVISION_TRY_ASSIGN(text, read_text_view(in));
  return val::Strand(text);
}

Result<val::Object> read_object_at(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Object", 1, 2));
  std::vector<Entry> entries;
  if (rev == 1) {
    std::uint64_t count = 0;
    REVISION_TRY_ASSIGN(count, read_varint(in));
    entries.reserve(bounded_reserve(count, in.remaining(), 1 + kMinValueSize));
    for (std::uint64_t i = 0; i < count; ++i) {
      val::Strand key;
      REVISION_TRY_ASSIGN(key, read_key(in));
      if (!entries.empty() && !(entries.back().first < key)) {
        return fail(
            RevisionError::deserialize("VecMap revision payload: keys not strictly ascending"));
      }
      Value v;
      REVISION_TRY_ASSIGN(v, read_value_at(in, depth + 1));
      entries.emplace_back(std::move(key), std::move(v));
    }
  } else {
    Reader payload;
    REVISION_TRY_ASSIGN(payload, read_envelope(in));
    PayloadHeader h;
    REVISION_TRY_ASSIGN(h, read_payload_header(payload));
    entries.reserve(bounded_reserve(h.count, payload.remaining(), 1 + kMinValueSize));
    if (h.indexed) {
      if (h.count == std::numeric_limits<std::uint64_t>::max()) {
        payload.clear();
        return fail(RevisionError::eof());
      }
      REVISION_TRY(skip_table(payload, h.count + 1, 8));
      for (std::uint64_t i = 0; i < h.count; ++i) {
        val::Strand key;
        REVISION_TRY_ASSIGN(key, read_key(payload));
        entries.emplace_back(std::move(key), Value());
      }
      for (auto& e : entries) REVISION_TRY_ASSIGN(e.second, read_value_at(payload, depth + 1));
    } else {
      for (std::uint64_t i = 0; i < h.count; ++i) {
        val::Strand key;
        REVISION_TRY_ASSIGN(key, read_key(payload));
        Value v;
        REVISION_TRY_ASSIGN(v, read_value_at(payload, depth + 1));
        entries.emplace_back(std::move(key), std::move(v));
      }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (entries[i - 1].first == entries[i].first) {
        return fail(RevisionError::deserialize("indexed-map decode: duplicate keys"));
      }
    }
  }
  auto object = val::Object::from_sorted(std::move(entries));
  if (!object) {
    return fail(RevisionError::deserialize("VecMap revision payload: keys not strictly ascending"));
  }
  return std::move(*object);
}

// ---- record ids

Result<void> write_key_at(Buffer& out, const val::RecordIdKey& key, int depth);

template <class T, class W>
Result<void> write_bound(Buffer& out, const val::Bound<T>& bound, W&& write_payload) {
  switch (bound.kind()) {
    case val::BoundKind::Unbounded:
      write_bound_index(out, WireBound::Unbounded);
      return {};
    case val::BoundKind::Included:
      write_bound_index(out, WireBound::Included);
      break;
    case val::BoundKind::Excluded:
      write_bound_index(out, WireBound::Excluded);
      break;
  }
  return write_payload(out, *bound.value());
}

template <class T, class R>
Result<val::Bound<T>> read_bound(Reader& in, R&& read_payload) {
  WireBound b{};
  REVISION_TRY_ASSIGN(b, read_bound_index(in));
  if (b == WireBound::Unbounded) return val::Bound<T>::unbounded();
  auto payload = read_payload(in);
  if (!payload) return fail(bound_payload_error(payload.error()));
  return b == WireBound::Included ? val::Bound<T>::included(std::move(*payload))
                                  : val::Bound<T>::excluded(std::move(*payload));
}

Result<void> write_key_at(Buffer& out, const val::RecordIdKey& key, int depth) {
  if (depth > kMaxValueDepth) return fail(too_deep_to_write());
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(key.index()));
  switch (key.index()) {
    case val::RecordIdKey::kNumber:
      write_zigzag(out, *key.as_number());
      return {};
    case val::RecordIdKey::kString:
      write_text(out, key.as_string()->view());
      return {};
    case val::RecordIdKey::kUuid:
      write_revision(out, 1);
      put_bytes(out, key.as_uuid()->bytes());
      return {};
    case val::RecordIdKey::kArray:
      return write_array_at(out, *key.as_array(), depth);
    case val::RecordIdKey::kObject:
      return write_object_at(out, *key.as_object(), depth);
    default: {
      const val::RecordIdKeyRange& range = *key.as_range();
      write_revision(out, 1);
      auto payload = [depth](Buffer& o, const val::RecordIdKey& k) {
        return write_key_at(o, k, depth + 1);
      };
      REVISION_TRY(write_bound(out, range.start, payload));
      return write_bound(out, range.end, payload);
    }
  }
}

Result<val::RecordIdKey> read_key_at(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  REVISION_TRY(expect_revision(in, "RecordIdKey", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0: {
      std::int64_t n = 0;
      REVISION_TRY_ASSIGN(n, read_zigzag(in));
      return val::RecordIdKey(n);
    }
    case 1: {
      val::Strand s;
      REVISION_TRY_ASSIGN(s, read_key(in));
      return val::RecordIdKey(std::move(s));
    }
    case 2: {
      val::Uuid u;
      REVISION_TRY_ASSIGN(u, read_uuid(in));
      return val::RecordIdKey(u);
    }
    case 3: {
      val::Array a;
      REVISION_TRY_ASSIGN(a, read_array_at(in, depth + 1));
      return val::RecordIdKey(std::move(a));
    }
    case 4: {
      val::Object o;
      REVISION_TRY_ASSIGN(o, read_object_at(in, depth + 1));
      return val::RecordIdKey(std::move(o));
    }
    case 5: {
      REVISION_TRY(expect_revision(in, "RecordIdKeyRange", 1, 1));
      auto payload = [depth](Reader& r) { return read_key_at(r, depth + 1); };
      val::RecordIdKeyRange range;
      REVISION_TRY_ASSIGN(range.start, read_bound<val::RecordIdKey>(in, payload));
      REVISION_TRY_ASSIGN(range.end, read_bound<val::RecordIdKey>(in, payload));
      return val::RecordIdKey(std::move(range));
    }
    default:
      return fail(invalid_discriminant(index, "RecordIdKey", 1));
  }
}

Result<void> write_record_id_at(Buffer& out, const val::RecordId& id, int depth) {
  write_revision(out, 1);
  write_text(out, id.table.view());
  return write_key_at(out, id.key, depth);
}

Result<val::RecordId> read_record_id_at(Reader& in, int depth) {
  REVISION_TRY(expect_revision(in, "RecordId", 1, 1));
  val::RecordId id;
  REVISION_TRY_ASSIGN(id.table, read_key(in));
  REVISION_TRY_ASSIGN(id.key, read_key_at(in, depth));
  return id;
}

// ---- whole values

// The body of a Varlen variant.
Result<void> write_body(Buffer& out, const Value& value, int depth) {
  using I = Value::Index;
  switch (value.index()) {
    case I::Number:
      write_number(out, *value.get_if<val::Number>());
      return {};
    case I::String:
      write_text(out, value.get_if<val::Strand>()->view());
      return {};
    case I::Duration:
      write_duration(out, *value.get_if<val::Duration>());
      return {};
    case I::Datetime:
      write_datetime(out, *value.get_if<val::Datetime>());
      return {};
    case I::Uuid:
      write_uuid(out, *value.get_if<val::Uuid>());
      return {};
    case I::Array:
      return write_array_at(out, *value.get_if<val::Array>(), depth);
    case I::Set:
      return write_set_at(out, *value.get_if<val::VecSet>(), depth);
    case I::Object:
      return write_object_at(out, *value.get_if<val::Object>(), depth);
    case I::Geometry:
      write_geometry_at(out, *value.get_if<val::Geometry>());
      return {};
    case I::Bytes:
      write_revision(out, 1);
      write_byte_string(out, value.get_if<val::Bytes>()->span());
      return {};
    case I::Table:
      write_text(out, value.get_if<val::Table>()->name.view());
      return {};
    case I::RecordId:
      return write_record_id_at(out, *value.get_if<val::RecordId>(), depth);
    case I::File: {
      const auto& f = *value.get_if<val::File>();
      write_revision(out, 1);
      write_text(out, f.bucket.view());
      write_text(out, f.key.view());
      return {};
    }
    case I::Regex:
      write_revision(out, 1);
      write_text(out, value.get_if<val::Regex>()->pattern());
      return {};
    case I::Range: {
      const auto& r = *value.get_if<val::Range>();
      write_revision(out, 1);
      auto payload = [depth](Buffer& o, const Value& v) { return write_value_at(o, v, depth + 1); };
      REVISION_TRY(write_bound(out, r.start, payload));
      return write_bound(out, r.end, payload);
    }
    default:
      return {};
  }
}

Result<void> write_value_at(Buffer& out, const Value& value, int depth) {
  if (depth > kMaxValueDepth) return fail(too_deep_to_write());
  const auto id = static_cast<std::uint8_t>(value.index());
  put_u8(out, 2);
  put_u8(out, tag_of(static_cast<ValueId>(id)));
  switch (value.index()) {
    case Value::Index::None:
    case Value::Index::Null:
      return {};
    case Value::Index::Bool:
      put_u8(out, *value.get_if<bool>() ? 1 : 0);
      return {};
    case Value::Index::Closure:
      return fail(RevisionError::conversion("Closures cannot be stored on disk"));
    default:
      break;
  }
  Buffer body;
  REVISION_TRY(write_body(body, value, depth));
  if (body.size() > kU32Max) {
    return fail(
        RevisionError::serialize("optimised varlen variant payload exceeds u32::MAX bytes"));
  }
  put_u32_le(out, static_cast<std::uint32_t>(body.size()));
  put_bytes(out, body);
  return {};
}

// One body of the variants 3 to 18, from `in` (the whole Varlen body at revision 2, the rest of
// the input at revision 1).
Result<Value> read_variant_body(Reader& in, std::uint32_t id, int depth) {
  switch (static_cast<ValueId>(id)) {
    case ValueId::Number: {
      val::Number n;
      REVISION_TRY_ASSIGN(n, read_number_value(in));
      return Value(n);
    }
    case ValueId::String: {
      val::Strand s;
      REVISION_TRY_ASSIGN(s, read_key(in));
      return Value(std::move(s));
    }
    case ValueId::Duration: {
      val::Duration d;
      REVISION_TRY_ASSIGN(d, read_duration(in));
      return Value(d);
    }
    case ValueId::Datetime: {
      val::Datetime d;
      REVISION_TRY_ASSIGN(d, read_datetime(in));
      return Value(d);
    }
    case ValueId::Uuid: {
      val::Uuid u;
      REVISION_TRY_ASSIGN(u, read_uuid(in));
      return Value(u);
    }
    case ValueId::Array: {
      val::Array a;
      REVISION_TRY_ASSIGN(a, read_array_at(in, depth));
      return Value(std::move(a));
    }
    case ValueId::Set: {
      val::VecSet s;
      REVISION_TRY_ASSIGN(s, read_set_at(in, depth));
      return Value(std::move(s));
    }
    case ValueId::Object: {
      val::Object o;
      REVISION_TRY_ASSIGN(o, read_object_at(in, depth));
      return Value(std::move(o));
    }
    case ValueId::Geometry: {
      val::Geometry g;
      REVISION_TRY_ASSIGN(g, read_geometry_at(in, depth));
      return Value(std::move(g));
    }
    case ValueId::Bytes: {
      REVISION_TRY(expect_revision(in, "Bytes", 1, 1));
      std::vector<std::uint8_t> bytes;
      REVISION_TRY_ASSIGN(bytes, read_byte_string(in));
      return Value(val::Bytes(std::move(bytes)));
    }
    case ValueId::Table: {
      val::Strand s;
      REVISION_TRY_ASSIGN(s, read_key(in));
      return Value(val::Table{std::move(s)});
    }
    case ValueId::RecordId: {
      val::RecordId id;
      REVISION_TRY_ASSIGN(id, read_record_id_at(in, depth));
      return Value(std::move(id));
    }
    case ValueId::File: {
      REVISION_TRY(expect_revision(in, "File", 1, 1));
      val::File f;
      REVISION_TRY_ASSIGN(f.bucket, read_key(in));
      REVISION_TRY_ASSIGN(f.key, read_key(in));
      return Value(std::move(f));
    }
    case ValueId::Regex: {
      REVISION_TRY(expect_revision(in, "Regex", 1, 1));
      std::string_view pattern;
      REVISION_TRY_ASSIGN(pattern, read_text_view(in));
      auto regex = val::Regex::parse(pattern);
      if (!regex) return fail(RevisionError::deserialize("invalid regex"));
      return Value(std::move(*regex));
    }
    case ValueId::Range: {
      REVISION_TRY(expect_revision(in, "Range", 1, 1));
      auto payload = [depth](Reader& r) { return read_value_at(r, depth + 1); };
      val::Range range;
      REVISION_TRY_ASSIGN(range.start, read_bound<Value>(in, payload));
      REVISION_TRY_ASSIGN(range.end, read_bound<Value>(in, payload));
      return Value(std::move(range));
    }
    default:
      return fail(RevisionError::conversion("Closures cannot be deserialized from disk"));
  }
}

RevisionError invalid_rev2_tag() {
  return RevisionError::deserialize("Invalid tag for enum `Value` revision `2`");
}

Result<Value> read_body_at(Reader& in, std::uint16_t revision, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  if (revision == 1) {
    std::uint32_t index = 0;
    REVISION_TRY_ASSIGN(index, read_variant_index(in));
    switch (index) {
      case 0:
        return Value(val::None{});
      case 1:
        return Value(val::Null{});
      case 2: {
        bool b = false;
        REVISION_TRY_ASSIGN(b, read_bool(in));
        return Value(b);
      }
      default:
        if (index <= 18) return read_variant_body(in, index, depth);
        return fail(invalid_discriminant(index, "Value", 1));
    }
  }
  if (revision != 2) return fail(invalid_revision(revision, "Value"));
  std::uint8_t tag = 0;
  REVISION_TRY_ASSIGN(tag, in.take_byte());
  const auto cls = static_cast<SizeClass>((tag >> 5) & 3);
  const std::uint8_t id = tag & 31;
  switch (cls) {
    case SizeClass::Reserved:
      return fail(error::InvalidOptimisedTag{tag});
    case SizeClass::Inline:
      if (id == 0) return Value(val::None{});
      if (id == 1) return Value(val::Null{});
      return fail(invalid_rev2_tag());
    case SizeClass::Fixed: {
      if (id != 2) return fail(invalid_rev2_tag());
      bool b = false;
      REVISION_TRY_ASSIGN(b, read_bool(in));
      return Value(b);
    }
    case SizeClass::Varlen: {
      if (id < 3 || id > 18) return fail(invalid_rev2_tag());
      std::uint32_t len = 0;
      REVISION_TRY_ASSIGN(len, in.read_u32_le());
      ByteView body;
      REVISION_TRY_ASSIGN(body, in.take(len));
      // The body is decoded as an input of its own; bytes it leaves unread are ignored.
      Reader sub(body);
      return read_variant_body(sub, id, depth);
    }
  }
  return fail(invalid_rev2_tag());
}

Result<Value> read_value_at(Reader& in, int depth) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, read_revision(in));
  return read_body_at(in, rev, depth);
}

}  // namespace

// ---- public entry points

Result<void> write_value(Buffer& out, const Value& value) {
  return write_value_at(out, value, 0);
}
Result<Value> read_value(Reader& in) {
  return read_value_at(in, 0);
}
Result<Value> read_value_body(Reader& in, std::uint16_t revision) {
  return read_body_at(in, revision, 0);
}

Result<Buffer> value_to_bytes(const Value& value) {
  Buffer out;
  REVISION_TRY(write_value(out, value));
  return out;
}

Result<Value> value_from_bytes(ByteView bytes) {
  Reader in(bytes);
  return read_value(in);
}

void write_number(Buffer& out, const val::Number& n) {
  write_number(out, parts_of(n));
}

Result<val::Number> read_number_value(Reader& in) {
  NumberParts p;
  REVISION_TRY_ASSIGN(p, read_number(in));
  return number_of(p);
}

void write_duration(Buffer& out, const val::Duration& d) {
  write_revision(out, 1);
  write_duration_parts(out, DurationParts{d.secs, d.nanos});
}

Result<val::Duration> read_duration(Reader& in) {
  REVISION_TRY(expect_revision(in, "Duration", 1, 1));
  DurationParts d;
  REVISION_TRY_ASSIGN(d, read_duration_parts(in));
  return val::Duration{d.secs, d.nanos};
}

void write_datetime(Buffer& out, const val::Datetime& d) {
  write_revision(out, 1);
  write_instant_parts(out, InstantParts{d.timestamp(), d.nanos()});
}

Result<val::Datetime> read_datetime(Reader& in) {
  REVISION_TRY(expect_revision(in, "Datetime", 1, 1));
  InstantParts t;
  REVISION_TRY_ASSIGN(t, read_instant_parts(in));
  auto d = val::Datetime::from_timestamp(t.secs, t.nanos);
  if (!d) return fail(RevisionError::deserialize("invalid datetime"));
  return *d;
}

void write_uuid(Buffer& out, const val::Uuid& u) {
  write_revision(out, 1);
  put_bytes(out, u.bytes());
}

Result<val::Uuid> read_uuid(Reader& in) {
  REVISION_TRY(expect_revision(in, "Uuid", 1, 1));
  Uuid16 bytes;
  REVISION_TRY_ASSIGN(bytes, read_uuid16(in));
  return val::Uuid(bytes);
}

void write_geometry(Buffer& out, const val::Geometry& g) {
  write_geometry_at(out, g);
}
Result<val::Geometry> read_geometry(Reader& in) {
  return read_geometry_at(in, 0);
}

Result<void> write_record_id(Buffer& out, const val::RecordId& id) {
  return write_record_id_at(out, id, 0);
}
Result<val::RecordId> read_record_id(Reader& in) {
  return read_record_id_at(in, 0);
}
Result<void> write_record_id_key(Buffer& out, const val::RecordIdKey& key) {
  return write_key_at(out, key, 0);
}
Result<val::RecordIdKey> read_record_id_key(Reader& in) {
  return read_key_at(in, 0);
}

Result<void> write_array(Buffer& out, const val::Array& array) {
  return write_array_at(out, array, 0);
}
Result<void> write_set(Buffer& out, const val::VecSet& set) {
  return write_set_at(out, set, 0);
}
Result<void> write_object(Buffer& out, const val::Object& object) {
  return write_object_at(out, object, 0);
}
Result<val::Array> read_array(Reader& in) {
  return read_array_at(in, 0);
}
Result<val::VecSet> read_set(Reader& in) {
  return read_set_at(in, 0);
}
Result<val::Object> read_object(Reader& in) {
  return read_object_at(in, 0);
}

namespace {

template <class Decode, class Write>
Result<CollectionBody> collection_payload(const OptimisedHeader& header, ValueId want,
                                          std::string_view name, Decode&& decode, Write&& write) {
  const auto id = static_cast<std::uint32_t>(want);
  if (header.variant != id) {
    return fail(RevisionError::deserialize(
        fmt::format("walker variant mismatch: expected `{}` (rev {}), got discriminant {}", name,
                    header.revision, header.variant)));
  }
  switch (header.form) {
    case OptimisedHeader::Form::Rev2:
      return CollectionBody{header.body, nullptr};
    case OptimisedHeader::Form::Rev2Owned:
      return CollectionBody{header.body, header.owned};
    case OptimisedHeader::Form::Rev1:
      break;
  }
  Reader rest = header.rest;
  auto decoded = decode(rest);
  if (!decoded) return fail(decoded.error());
  auto owned = std::make_shared<Buffer>();
  REVISION_TRY(write(*owned, *decoded));
  CollectionBody body{ByteView(*owned), nullptr};
  body.owned = std::move(owned);
  return body;
}

}  // namespace

Result<CollectionBody> object_payload(const OptimisedHeader& header) {
  return collection_payload(header, ValueId::Object, "Object", read_object,
                            [](Buffer& out, const val::Object& o) { return write_object(out, o); });
}

Result<CollectionBody> array_payload(const OptimisedHeader& header) {
  return collection_payload(header, ValueId::Array, "Array", read_array,
                            [](Buffer& out, const val::Array& a) { return write_array(out, a); });
}

}  // namespace mervik::revision
