#include "engine/types/flatbuffers_encoder.hpp"

#include "engine/types/flatbuffers_schema.hpp"

namespace mervik::types {
namespace {

namespace f = fb::field;
using fb::VOffset;
using Off = flatbuffers::Offset<void>;
using Result = std::expected<Off, FbEncodeError>;

// Room for a table's vtable, fields and padding.
constexpr std::size_t kTableRoom = 96;

class Encoder {
 public:
  Encoder(flatbuffers::FlatBufferBuilder& b, const FbEncodeLimits& limits)
      : b_(b), limits_(limits) {}

  Result value(const PublicValue& v) {
    if (++depth_ > limits_.max_depth) return fail("Value nested too deeply for FlatBuffers");
    auto r = value_inner(v);
    --depth_;
    return r;
  }

 private:
  static std::unexpected<FbEncodeError> fail(std::string message) {
    return std::unexpected(FbEncodeError{std::move(message)});
  }
  // The builder cannot grow past its 2 GiB limit; stop before asking it to.
  bool room(std::size_t bytes) const {
    const std::size_t used = b_.GetSize();
    return used <= limits_.max_buffer_size && bytes + kTableRoom <= limits_.max_buffer_size - used;
  }
  static std::unexpected<FbEncodeError> too_large() {
    return fail("cannot grow buffer beyond 2 gigabytes");
  }

  std::expected<flatbuffers::Offset<flatbuffers::String>, FbEncodeError> string(
      std::string_view s) {
    if (!room(s.size() + 8)) return too_large();
    return b_.CreateString(s.data(), s.size());
  }
  std::expected<flatbuffers::Offset<flatbuffers::Vector<std::uint8_t>>, FbEncodeError> byte_vector(
      const std::uint8_t* data, std::size_t n) {
    if (!room(n + 8)) return too_large();
    return b_.CreateVector(data, n);
  }
  std::expected<Off, FbEncodeError> offsets(const std::vector<Off>& items) {
    if (!room(4 * items.size() + 8)) return too_large();
    return Off(b_.CreateVector(items).o);
  }

  // A table with one optional offset field in slot 0.
  Result offset_table(Off member) {
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddOffset(fb::slot(0), member);
    return Off(b_.EndTable(start));
  }
  template <class T>
  Result scalar_table(T v) {
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddElement<T>(f::kScalar, v, T{});
    return Off(b_.EndTable(start));
  }
  Result string_table(std::string_view s) {
    auto str = string(s);
    if (!str) return std::unexpected(std::move(str.error()));
    return offset_table(Off(str->o));
  }
  Result empty_table() { return offset_table(Off()); }

  // The two-field table of FbValue, FbGeometry and FbRecordIdKey.
  Result create_union_table(std::uint8_t type, Off member) {
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddElement<std::uint8_t>(fb::slot(0), type, 0);
    b_.AddOffset(fb::slot(1), member);
    return Off(b_.EndTable(start));
  }

  Result wrap(std::uint8_t type, Result member) {
    if (!member) return member;
    return create_union_table(type, *member);
  }

  Result uuid(const Uuid& u) {
    auto bytes = byte_vector(u.bytes.data(), u.bytes.size());
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return offset_table(Off(bytes->o));
  }

  Result decimal(const Decimal& d) { return string_table(d.to_string()); }

  Result array(const std::vector<PublicValue>& items) {
    std::vector<Off> offs;
    offs.reserve(items.size());
    for (const auto& item : items) {
      auto o = value(item);
      if (!o) return o;
      offs.push_back(*o);
    }
    auto vec = offsets(offs);
    if (!vec) return vec;
    return offset_table(*vec);
  }

  Result object(const PublicObject& o) {
    std::vector<Off> entries;
    entries.reserve(o.entries.size());
    for (const auto& [key, v] : o.entries) {
      auto k = string(key);
      if (!k) return std::unexpected(std::move(k.error()));
      auto val = value(v);
      if (!val) return val;
      if (!room(0)) return too_large();
      const auto start = b_.StartTable();
      b_.AddOffset(f::kEntryKey, *k);
      b_.AddOffset(f::kEntryValue, *val);
      entries.push_back(Off(b_.EndTable(start)));
    }
    auto vec = offsets(entries);
    if (!vec) return vec;
    return offset_table(*vec);
  }

  template <class T, class Encode>
  std::expected<std::pair<std::uint8_t, Off>, FbEncodeError> bound(const Bound<T>& b,
                                                                   Encode&& enc) {
    if (const auto* i = std::get_if<Included<T>>(&b)) {
      auto o = enc(i->value);
      if (!o) return std::unexpected(std::move(o.error()));
      return std::pair{std::uint8_t{fb::kInclusive}, *o};
    }
    if (const auto* e = std::get_if<Excluded<T>>(&b)) {
      auto o = enc(e->value);
      if (!o) return std::unexpected(std::move(o.error()));
      return std::pair{std::uint8_t{fb::kExclusive}, *o};
    }
    auto o = empty_table();
    if (!o) return std::unexpected(std::move(o.error()));
    return std::pair{std::uint8_t{fb::kUnbounded}, *o};
  }

  template <class T, class Encode>
  Result range(const Bound<T>& start_bound, const Bound<T>& end_bound, Encode&& enc) {
    auto s = bound(start_bound, enc);
    if (!s) return std::unexpected(std::move(s.error()));
    auto e = bound(end_bound, enc);
    if (!e) return std::unexpected(std::move(e.error()));
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddElement<std::uint8_t>(f::kStartType, s->first, 0);
    b_.AddOffset(f::kStart, s->second);
    b_.AddElement<std::uint8_t>(f::kEndType, e->first, 0);
    b_.AddOffset(f::kEnd, e->second);
    return Off(b_.EndTable(start));
  }

  Result record_id_key(const PublicRecordIdKey& key) {
    if (++depth_ > limits_.max_depth) return fail("Value nested too deeply for FlatBuffers");
    auto r = std::visit(
        [&](const auto& k) -> Result {
          using K = std::decay_t<decltype(k)>;
          if constexpr (std::is_same_v<K, std::int64_t>) {
            return wrap(fb::kKeyInt64, scalar_table<std::int64_t>(k));
          } else if constexpr (std::is_same_v<K, std::string>) {
            return wrap(fb::kKeyString, string_table(k));
          } else if constexpr (std::is_same_v<K, Uuid>) {
            return wrap(fb::kKeyUuid, uuid(k));
          } else if constexpr (std::is_same_v<K, PublicArray>) {
            return wrap(fb::kKeyArray, array(k));
          } else if constexpr (std::is_same_v<K, PublicObject>) {
            return wrap(fb::kKeyObject, object(k));
          } else {
            return wrap(fb::kKeyRange, range(k->start, k->end, [&](const PublicRecordIdKey& x) {
                          return record_id_key(x);
                        }));
          }
        },
        key.inner);
    --depth_;
    return r;
  }

  Result point(const Point& p) {
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddElement<double>(f::kX, p.x, 0.0);
    b_.AddElement<double>(f::kY, p.y, 0.0);
    return Off(b_.EndTable(start));
  }

  // FbLineString and FbMultiPoint: a vector of FbPoint tables.
  Result line_string(const LineString& points) {
    std::vector<Off> offs;
    offs.reserve(points.size());
    for (const auto& p : points) {
      auto o = point(p);
      if (!o) return o;
      offs.push_back(*o);
    }
    auto vec = offsets(offs);
    if (!vec) return vec;
    return offset_table(*vec);
  }

  template <class T, class Encode>
  Result list_table(const std::vector<T>& items, Encode&& enc) {
    std::vector<Off> offs;
    offs.reserve(items.size());
    for (const auto& item : items) {
      auto o = enc(item);
      if (!o) return o;
      offs.push_back(*o);
    }
    auto vec = offsets(offs);
    if (!vec) return vec;
    return offset_table(*vec);
  }

  Result polygon(const Polygon& p) {
    auto exterior = line_string(p.exterior);
    if (!exterior) return exterior;
    std::vector<Off> rings;
    rings.reserve(p.interiors.size());
    for (const auto& ring : p.interiors) {
      auto o = line_string(ring);
      if (!o) return o;
      rings.push_back(*o);
    }
    auto vec = offsets(rings);
    if (!vec) return vec;
    if (!room(0)) return too_large();
    const auto start = b_.StartTable();
    b_.AddOffset(f::kExterior, *exterior);
    b_.AddOffset(f::kInteriors, *vec);
    return Off(b_.EndTable(start));
  }

  Result geometry(const PublicGeometry& g) {
    if (++depth_ > limits_.max_depth) return fail("Value nested too deeply for FlatBuffers");
    auto r = std::visit(
        [&](const auto& x) -> Result {
          using G = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<G, Point>) {
            return wrap(fb::kPoint, point(x));
          } else if constexpr (std::is_same_v<G, geometry::Line>) {
            return wrap(fb::kLineString, line_string(x.points));
          } else if constexpr (std::is_same_v<G, Polygon>) {
            return wrap(fb::kPolygon, polygon(x));
          } else if constexpr (std::is_same_v<G, geometry::MultiPoint>) {
            return wrap(fb::kMultiPoint, line_string(x.points));
          } else if constexpr (std::is_same_v<G, geometry::MultiLine>) {
            return wrap(fb::kMultiLineString,
                        list_table(x.lines, [&](const LineString& l) { return line_string(l); }));
          } else if constexpr (std::is_same_v<G, geometry::MultiPolygon>) {
            return wrap(fb::kMultiPolygon,
                        list_table(x.polygons, [&](const Polygon& p) { return polygon(p); }));
          } else {
            return wrap(fb::kCollection, list_table(x.geometries, [&](const PublicGeometry& m) {
                          return geometry(m);
                        }));
          }
        },
        g.inner);
    --depth_;
    return r;
  }

  Result value_inner(const PublicValue& v) {
    switch (v.index()) {
      case PublicValue::kNone: {
        if (!room(0)) return too_large();
        return Off(b_.EndTable(b_.StartTable()));
      }
      case PublicValue::kNull:
        return wrap(fb::kNull, empty_table());
      case PublicValue::kBool:
        return wrap(fb::kBool, scalar_table<std::uint8_t>(std::get<bool>(v.inner) ? 1 : 0));
      case PublicValue::kNumber: {
        const auto& n = std::get<PublicNumber>(v.inner);
        if (const auto* i = std::get_if<std::int64_t>(&n.inner)) {
          return wrap(fb::kInt64, scalar_table<std::int64_t>(*i));
        }
        if (const auto* d = std::get_if<double>(&n.inner)) {
          return wrap(fb::kFloat64, scalar_table<double>(*d));
        }
        return wrap(fb::kDecimal, decimal(std::get<Decimal>(n.inner)));
      }
      case PublicValue::kString:
        return wrap(fb::kString, string_table(std::get<std::string>(v.inner)));
      case PublicValue::kBytes: {
        const auto& data = std::get<Bytes>(v.inner).data();
        auto vec = byte_vector(data.data(), data.size());
        if (!vec) return std::unexpected(std::move(vec.error()));
        return wrap(fb::kBytes, offset_table(Off(vec->o)));
      }
      case PublicValue::kDuration: {
        const auto& d = std::get<Duration>(v.inner);
        if (!room(0)) return too_large();
        const auto start = b_.StartTable();
        b_.AddElement<std::uint64_t>(f::kSeconds, d.secs, 0);
        b_.AddElement<std::uint32_t>(f::kNanos, d.nanos, 0);
        return wrap(fb::kDuration, Off(b_.EndTable(start)));
      }
      case PublicValue::kDatetime: {
        const auto& d = std::get<Datetime>(v.inner);
        if (!room(0)) return too_large();
        const auto start = b_.StartTable();
        b_.AddElement<std::int64_t>(f::kSeconds, d.timestamp(), 0);
        b_.AddElement<std::uint32_t>(f::kNanos, d.nanos(), 0);
        return wrap(fb::kDatetime, Off(b_.EndTable(start)));
      }
      case PublicValue::kUuid:
        return wrap(fb::kUuid, uuid(std::get<Uuid>(v.inner)));
      case PublicValue::kGeometry:
        return wrap(fb::kGeometry, geometry(std::get<PublicGeometry>(v.inner)));
      case PublicValue::kTable:
        return wrap(fb::kTable, string_table(std::get<Table>(v.inner).name));
      case PublicValue::kRecordId: {
        const auto& id = std::get<PublicRecordId>(v.inner);
        auto table = string(id.table);
        if (!table) return std::unexpected(std::move(table.error()));
        auto key = record_id_key(id.key);
        if (!key) return key;
        if (!room(0)) return too_large();
        const auto start = b_.StartTable();
        b_.AddOffset(f::kRecordTable, *table);
        b_.AddOffset(f::kRecordKey, *key);
        return wrap(fb::kRecordId, Off(b_.EndTable(start)));
      }
      case PublicValue::kFile: {
        const auto& file = std::get<File>(v.inner);
        auto bucket = string(file.bucket);
        if (!bucket) return std::unexpected(std::move(bucket.error()));
        auto key = string(file.key);
        if (!key) return std::unexpected(std::move(key.error()));
        if (!room(0)) return too_large();
        const auto start = b_.StartTable();
        b_.AddOffset(f::kBucket, *bucket);
        b_.AddOffset(f::kFileKey, *key);
        return wrap(fb::kFile, Off(b_.EndTable(start)));
      }
      case PublicValue::kRange: {
        const auto& r = *std::get<Box<PublicRange>>(v.inner);
        return wrap(fb::kRange,
                    range(r.start, r.end, [&](const PublicValue& x) { return value(x); }));
      }
      case PublicValue::kRegex:
        return wrap(fb::kRegex, string_table(std::get<Regex>(v.inner).pattern()));
      case PublicValue::kArray:
        return wrap(fb::kArray, array(std::get<PublicArray>(v.inner)));
      case PublicValue::kObject:
        return wrap(fb::kObject, object(std::get<PublicObject>(v.inner)));
      case PublicValue::kSet:
        return wrap(fb::kSet, array(std::get<PublicSet>(v.inner).values()));
    }
    return fail("Unknown value variant");
  }

  flatbuffers::FlatBufferBuilder& b_;
  FbEncodeLimits limits_;
  std::uint32_t depth_ = 0;
};

}  // namespace

std::expected<flatbuffers::Offset<void>, FbEncodeError> encode_flatbuffers_value(
    flatbuffers::FlatBufferBuilder& builder, const PublicValue& value,
    const FbEncodeLimits& limits) {
  return Encoder(builder, limits).value(value);
}

std::expected<std::vector<std::uint8_t>, FbEncodeError> encode_flatbuffers_buffer(
    const PublicValue& value, const FbEncodeLimits& limits) {
  flatbuffers::FlatBufferBuilder builder(0);
  auto root = encode_flatbuffers_value(builder, value, limits);
  if (!root) return std::unexpected(std::move(root.error()));
  if (builder.GetSize() + 16 > limits.max_buffer_size) {
    return std::unexpected(FbEncodeError{"cannot grow buffer beyond 2 gigabytes"});
  }
  builder.Finish(*root);
  const std::uint8_t* data = builder.GetBufferPointer();
  return std::vector<std::uint8_t>(data, data + builder.GetSize());
}

}  // namespace mervik::types
