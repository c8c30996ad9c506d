#include "engine/types/flatbuffers_verifier.hpp"

#include <flatbuffers/flatbuffers.h>
#include <fmt/format.h>

#include <optional>

#include "engine/types/flatbuffers_schema.hpp"
#include "engine/val/utf8.hpp"

namespace mervik::types {
namespace {

using fb::VOffset;
namespace f = fb::field;

std::string_view kind_name(FbVerifyErrorKind k) {
  switch (k) {
    case FbVerifyErrorKind::InconsistentUnion:
      return "InconsistentUnion";
    case FbVerifyErrorKind::Utf8Error:
      return "Utf8Error";
    case FbVerifyErrorKind::MissingNullTerminator:
      return "MissingNullTerminator";
    case FbVerifyErrorKind::Unaligned:
      return "Unaligned";
    case FbVerifyErrorKind::RangeOutOfBounds:
      return "RangeOutOfBounds";
    case FbVerifyErrorKind::SignedOffsetOutOfBounds:
      return "SignedOffsetOutOfBounds";
    case FbVerifyErrorKind::TooManyTables:
      return "TooManyTables";
    case FbVerifyErrorKind::ApparentSizeTooLarge:
      return "ApparentSizeTooLarge";
    case FbVerifyErrorKind::DepthLimitReached:
      return "DepthLimitReached";
  }
  return "Unknown";
}

flatbuffers::Verifier::Options library_options(const FbVerifierOptions& o) {
  flatbuffers::Verifier::Options lib;
  lib.max_depth = o.max_depth;
  lib.max_tables = o.max_tables;
  lib.check_alignment = true;
  lib.check_nested_flatbuffers = false;
  return lib;
}

class Walk {
 public:
  Walk(std::span<const std::uint8_t> buf, const FbVerifierOptions& opts)
      : buf_(buf.data()), size_(buf.size()), opts_(opts), v_(buf_, size_, library_options(opts)) {}

  std::optional<FbVerifyError> error;

  std::optional<std::size_t> root() {
    if (!aligned(0, 4, "u32") || !in_range(0, 4)) return std::nullopt;
    const auto o = read<std::uint32_t>(0);
    if (o == 0 || o >= size_ || v_.VerifyOffset(0) == 0) {
      fail(FbVerifyErrorKind::RangeOutOfBounds);
      return std::nullopt;
    }
    if (!account(4) || !value(o)) return std::nullopt;
    return static_cast<std::size_t>(o);
  }

 private:
  template <class T>
  T read(std::size_t pos) const {
    return flatbuffers::ReadScalar<T>(buf_ + pos);
  }

  bool fail(FbVerifyErrorKind kind, std::string detail = {}) {
    if (!error) error = FbVerifyError{kind, std::move(detail), {}};
    return false;
  }
  // Adds a trace entry while a failure unwinds; limit failures carry none.
  bool trace(std::string entry) {
    if (error && error->kind != FbVerifyErrorKind::TooManyTables &&
        error->kind != FbVerifyErrorKind::DepthLimitReached &&
        error->kind != FbVerifyErrorKind::ApparentSizeTooLarge) {
      error->trace.push_back(std::move(entry));
    }
    return false;
  }

  bool account(std::uint64_t n) {
    apparent_ += n;
    return apparent_ <= opts_.max_apparent_size || fail(FbVerifyErrorKind::ApparentSizeTooLarge);
  }
  bool aligned(std::size_t pos, std::size_t align, const char* type) {
    return pos % align == 0 || fail(FbVerifyErrorKind::Unaligned, type);
  }
  bool in_range(std::uint64_t pos, std::uint64_t len) {
    return (len < size_ && pos <= size_ - len && v_.Verify(pos, len)) ||
           fail(FbVerifyErrorKind::RangeOutOfBounds);
  }

  // --- tables -----------------------------------------------------------------------------------
  bool enter(std::size_t pos) {
    ++depth_;
    ++tables_;
    if (depth_ > opts_.max_depth) return fail(FbVerifyErrorKind::DepthLimitReached);
    if (tables_ > opts_.max_tables) return fail(FbVerifyErrorKind::TooManyTables);
    if (!aligned(pos, 4, "i32") || !in_range(pos, 4)) return false;
    const std::int64_t vt = static_cast<std::int64_t>(pos) - read<std::int32_t>(pos);
    if (vt < 0 || static_cast<std::uint64_t>(vt) + 2 > size_) {
      return fail(FbVerifyErrorKind::SignedOffsetOutOfBounds);
    }
    if (!aligned(static_cast<std::size_t>(vt), 2, "u16")) return false;
    const auto vsize = read<std::uint16_t>(static_cast<std::size_t>(vt));
    if ((vsize & 1) != 0) return fail(FbVerifyErrorKind::Unaligned, "u16");
    if (!in_range(static_cast<std::uint64_t>(vt), vsize)) return false;
    // The library's own check counts depth and tables against the same limits.
    if (!v_.VerifyTableStart(buf_ + pos)) return fail(FbVerifyErrorKind::RangeOutOfBounds);
    return account(4u + vsize);
  }
  bool leave() {
    --depth_;
    v_.EndTable();
    return true;
  }

  // The field's position, or 0 when absent.
  std::size_t field_pos(std::size_t table, VOffset field) const {
    const std::size_t vt =
        table - static_cast<std::size_t>(static_cast<std::int64_t>(read<std::int32_t>(table)));
    const auto vsize = read<std::uint16_t>(vt);
    if (field >= vsize) return 0;
    const auto fo = read<std::uint16_t>(vt + field);
    return fo == 0 ? 0 : table + fo;
  }

  template <class T>
  bool scalar(std::size_t table, VOffset field, const char* type) {
    const std::size_t pos = field_pos(table, field);
    if (pos == 0) return true;
    return aligned(pos, sizeof(T), type) && in_range(pos, sizeof(T)) &&
           (v_.VerifyField<T>(buf_ + table, static_cast<VOffset>(pos - table), sizeof(T)) ||
            fail(FbVerifyErrorKind::RangeOutOfBounds)) &&
           account(sizeof(T));
  }

  // The target of an offset field, or nothing when the field is absent.
  bool offset(std::size_t table, VOffset field, std::optional<std::size_t>& target) {
    target.reset();
    const std::size_t pos = field_pos(table, field);
    if (pos == 0) return true;
    if (!aligned(pos, 4, "u32") || !in_range(pos, 4)) return false;
    const auto o = v_.VerifyOffset(pos);
    if (o == 0) return fail(FbVerifyErrorKind::RangeOutOfBounds);
    target = pos + o;
    return account(4);
  }

  bool string_at(std::size_t pos) {
    if (!aligned(pos, 4, "u32") || !in_range(pos, 4)) return false;
    const std::uint64_t len = read<std::uint32_t>(pos);
    if (!in_range(pos, 4 + len)) return false;
    const std::uint64_t end = pos + 4 + len;
    if (end >= size_ || buf_[end] != 0) return fail(FbVerifyErrorKind::MissingNullTerminator);
    if (!v_.VerifyString(reinterpret_cast<const flatbuffers::String*>(buf_ + pos))) {
      return fail(FbVerifyErrorKind::RangeOutOfBounds);
    }
    if (!val::is_valid_utf8(std::span(buf_ + pos + 4, static_cast<std::size_t>(len)))) {
      return fail(FbVerifyErrorKind::Utf8Error);
    }
    return account(5 + len);
  }

  bool vector_at(std::size_t pos, std::size_t elem_size, std::uint32_t& count) {
    if (!aligned(pos, 4, "u32") || !in_range(pos, 4)) return false;
    count = read<std::uint32_t>(pos);
    const std::uint64_t bytes = 4 + static_cast<std::uint64_t>(count) * elem_size;
    if (!in_range(pos, bytes)) return false;
    if (!v_.VerifyVectorOrString(buf_ + pos, elem_size)) {
      return fail(FbVerifyErrorKind::RangeOutOfBounds);
    }
    return account(bytes);
  }

  bool string_field(std::size_t table, VOffset field, std::string_view name) {
    std::optional<std::size_t> t;
    if (!offset(table, field, t)) return trace(fmt::format("field `{}` at {}", name, table));
    if (t && !string_at(*t)) return trace(fmt::format("field `{}` at {}", name, table));
    return true;
  }

  bool bytes_field(std::size_t table, VOffset field, std::string_view name) {
    std::optional<std::size_t> t;
    std::uint32_t n = 0;
    if (!offset(table, field, t) || (t && !vector_at(*t, 1, n))) {
      return trace(fmt::format("field `{}` at {}", name, table));
    }
    return true;
  }

  template <class F>
  bool table_field(std::size_t table, VOffset field, std::string_view name, F&& verify) {
    std::optional<std::size_t> t;
    if (!offset(table, field, t) || (t && !(this->*verify)(*t))) {
      return trace(fmt::format("field `{}` at {}", name, table));
    }
    return true;
  }

  template <class F>
  bool tables_field(std::size_t table, VOffset field, std::string_view name, F&& verify) {
    std::optional<std::size_t> t;
    std::uint32_t n = 0;
    if (!offset(table, field, t) || (t && !vector_at(*t, 4, n))) {
      return trace(fmt::format("field `{}` at {}", name, table));
    }
    if (!t) return true;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::size_t elem = *t + 4 + 4 * static_cast<std::size_t>(i);
      const auto o = v_.VerifyOffset(elem);
      if (o == 0) {
        fail(FbVerifyErrorKind::RangeOutOfBounds);
      } else if ((this->*verify)(elem + o)) {
        continue;
      }
      trace(fmt::format("element {} at {}", i, elem));
      return trace(fmt::format("field `{}` at {}", name, table));
    }
    return true;
  }

  // A union's type field and member: both or neither. A type outside the members is accepted
  // unchecked; the reader rejects it.
  template <class F>
  bool union_field(std::size_t table, VOffset type_field, VOffset value_field,
                   std::string_view type_name, std::string_view value_name,
                   std::string_view union_name, std::string (*member_name)(std::uint8_t),
                   F&& member) {
    if (!scalar<std::uint8_t>(table, type_field, "u8")) {
      return trace(fmt::format("field `{}` at {}", type_name, table));
    }
    std::optional<std::size_t> target;
    if (!offset(table, value_field, target)) {
      return trace(fmt::format("field `{}` at {}", value_name, table));
    }
    const std::size_t type_pos = field_pos(table, type_field);
    if ((type_pos != 0) != target.has_value()) {
      return fail(FbVerifyErrorKind::InconsistentUnion,
                  fmt::format("{} and {}", type_name, value_name));
    }
    if (!target) return true;
    const auto type = read<std::uint8_t>(type_pos);
    if (!member(type, *target)) {
      return trace(fmt::format("{}::{} at {}", union_name, member_name(type), *target));
    }
    return true;
  }

  // --- the schema's tables ----------------------------------------------------------------------
  bool value(std::size_t pos) {
    return enter(pos) &&
           union_field(pos, f::kValueType, f::kValue, "value_type", "value", "ValueType",
                       fb::value_type_name,
                       [&](std::uint8_t t, std::size_t m) { return value_member(t, m); }) &&
           leave();
  }

  bool value_member(std::uint8_t type, std::size_t m) {
    switch (type) {
      case fb::kNull:
        return empty(m);
      case fb::kBool:
        return one_scalar<std::uint8_t>(m, "u8");
      case fb::kInt64:
        return one_scalar<std::int64_t>(m, "i64");
      case fb::kFloat64:
        return one_scalar<double>(m, "f64");
      case fb::kDecimal:
      case fb::kString:
      case fb::kTable:
      case fb::kStringRecordId:
      case fb::kRegex:
        return one_string(m);
      case fb::kBytes:
      case fb::kUuid:
        return bytes_table(m);
      case fb::kDuration:
        return seconds_nanos<std::uint64_t>(m, "u64");
      case fb::kDatetime:
        return seconds_nanos<std::int64_t>(m, "i64");
      case fb::kGeometry:
        return geometry(m);
      case fb::kRecordId:
        return record_id(m);
      case fb::kFile:
        return file(m);
      case fb::kRange:
        return range(m);
      case fb::kObject:
        return object(m);
      case fb::kArray:
      case fb::kSet:
        return array(m);
      default:
        return true;
    }
  }

  bool empty(std::size_t pos) { return enter(pos) && leave(); }

  template <class T>
  bool one_scalar(std::size_t pos, const char* type) {
    return enter(pos) &&
           (scalar<T>(pos, f::kScalar, type) || trace(fmt::format("field `value` at {}", pos))) &&
           leave();
  }
  bool one_string(std::size_t pos) {
    return enter(pos) && string_field(pos, f::kScalar, "value") && leave();
  }
  bool bytes_table(std::size_t pos) {
    return enter(pos) && bytes_field(pos, f::kScalar, "value") && leave();
  }

  template <class S>
  bool seconds_nanos(std::size_t pos, const char* seconds_type) {
    return enter(pos) &&
           (scalar<S>(pos, f::kSeconds, seconds_type) ||
            trace(fmt::format("field `seconds` at {}", pos))) &&
           (scalar<std::uint32_t>(pos, f::kNanos, "u32") ||
            trace(fmt::format("field `nanos` at {}", pos))) &&
           leave();
  }

  bool file(std::size_t pos) {
    return enter(pos) && string_field(pos, f::kBucket, "bucket") &&
           string_field(pos, f::kFileKey, "key") && leave();
  }

  bool bound(std::uint8_t type, std::size_t m, bool keys) {
    switch (type) {
      case fb::kInclusive:
      case fb::kExclusive:
        return keys ? record_id_key(m) : value(m);
      case fb::kUnbounded:
        return empty(m);
      default:
        return true;
    }
  }

  static std::string bound_name(std::uint8_t t) {
    switch (t) {
      case fb::kInclusive:
        return "Inclusive";
      case fb::kExclusive:
        return "Exclusive";
      case fb::kUnbounded:
        return "Unbounded";
      case fb::kBoundNone:
        return "NONE";
      default:
        return fmt::format("<UNKNOWN {}>", t);
    }
  }

  bool range_table(std::size_t pos, bool keys) {
    const std::string_view u = keys ? "RecordIdKeyBound" : "ValueBound";
    auto member = [&](std::uint8_t t, std::size_t m) { return bound(t, m, keys); };
    return enter(pos) &&
           union_field(pos, f::kStartType, f::kStart, "start_type", "start", u, bound_name,
                       member) &&
           union_field(pos, f::kEndType, f::kEnd, "end_type", "end", u, bound_name, member) &&
           leave();
  }
  bool range(std::size_t pos) { return range_table(pos, false); }
  bool key_range(std::size_t pos) { return range_table(pos, true); }

  bool record_id(std::size_t pos) {
    return enter(pos) && string_field(pos, f::kRecordTable, "table") &&
           table_field(pos, f::kRecordKey, "id", &Walk::record_id_key) && leave();
  }

  bool record_id_key(std::size_t pos) {
    return enter(pos) &&
           union_field(pos, f::kIdType, f::kId, "id_type", "id", "RecordIdKeyType",
                       fb::record_id_key_type_name,
                       [&](std::uint8_t t, std::size_t m) {
                         switch (t) {
                           case fb::kKeyInt64:
                             return one_scalar<std::int64_t>(m, "i64");
                           case fb::kKeyString:
                           case fb::kKeyDecimal:
                             return one_string(m);
                           case fb::kKeyUuid:
                             return bytes_table(m);
                           case fb::kKeyArray:
                             return array(m);
                           case fb::kKeyRange:
                             return key_range(m);
                           case fb::kKeyObject:
                             return object(m);
                           case fb::kKeyFloat64:
                             return one_scalar<double>(m, "f64");
                           default:
                             return true;
                         }
                       }) &&
           leave();
  }

  bool object(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kItems, "items", &Walk::entry) && leave();
  }
  bool entry(std::size_t pos) {
    return enter(pos) && string_field(pos, f::kEntryKey, "key") &&
           table_field(pos, f::kEntryValue, "value", &Walk::value) && leave();
  }
  bool array(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kValues, "values", &Walk::value) && leave();
  }

  bool geometry(std::size_t pos) {
    return enter(pos) &&
           union_field(pos, f::kGeometryType, f::kGeometry, "geometry_type", "geometry",
                       "GeometryType", fb::geometry_type_name,
                       [&](std::uint8_t t, std::size_t m) {
                         switch (t) {
                           case fb::kPoint:
                             return point(m);
                           case fb::kLineString:
                           case fb::kMultiPoint:
                             return line_string(m);
                           case fb::kPolygon:
                             return polygon(m);
                           case fb::kMultiLineString:
                             return multi_line(m);
                           case fb::kMultiPolygon:
                             return multi_polygon(m);
                           case fb::kCollection:
                             return collection(m);
                           default:
                             return true;
                         }
                       }) &&
           leave();
  }
  bool point(std::size_t pos) {
    return enter(pos) &&
           (scalar<double>(pos, f::kX, "f64") || trace(fmt::format("field `x` at {}", pos))) &&
           (scalar<double>(pos, f::kY, "f64") || trace(fmt::format("field `y` at {}", pos))) &&
           leave();
  }
  bool line_string(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kPoints, "points", &Walk::point) && leave();
  }
  bool polygon(std::size_t pos) {
    return enter(pos) && table_field(pos, f::kExterior, "exterior", &Walk::line_string) &&
           tables_field(pos, f::kInteriors, "interiors", &Walk::line_string) && leave();
  }
  bool multi_line(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kLines, "lines", &Walk::line_string) && leave();
  }
  bool multi_polygon(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kPolygons, "polygons", &Walk::polygon) && leave();
  }
  bool collection(std::size_t pos) {
    return enter(pos) && tables_field(pos, f::kGeometries, "geometries", &Walk::geometry) &&
           leave();
  }

  const std::uint8_t* buf_;
  std::size_t size_;
  FbVerifierOptions opts_;
  flatbuffers::Verifier v_;
  std::uint32_t depth_ = 0;
  std::uint32_t tables_ = 0;
  std::uint64_t apparent_ = 0;
};

}  // namespace

FbVerifierOptions body_verifier_options(std::size_t buffer_len) {
  FbVerifierOptions o;
  o.max_depth = 512;
  o.max_tables = static_cast<std::uint32_t>(
      std::min<std::size_t>(buffer_len, std::numeric_limits<std::uint32_t>::max()));
  o.max_apparent_size = 1ull << 31;
  return o;
}

std::string FbVerifyError::message() const {
  std::string out(kind_name(kind));
  if (!detail.empty()) fmt::format_to(std::back_inserter(out), " ({})", detail);
  for (const auto& t : trace) fmt::format_to(std::back_inserter(out), "\n\twhile verifying {}", t);
  return out;
}

std::expected<std::size_t, FbVerifyError> verify_flatbuffers_value(
    std::span<const std::uint8_t> buffer, const FbVerifierOptions& options) {
  // The library verifier only takes buffers below its 2 GiB limit.
  if (buffer.size() >= FLATBUFFERS_MAX_BUFFER_SIZE) {
    return std::unexpected(FbVerifyError{FbVerifyErrorKind::ApparentSizeTooLarge, {}, {}});
  }
  Walk walk(buffer, options);
  const auto root = walk.root();
  if (!root) {
    return std::unexpected(
        walk.error.value_or(FbVerifyError{FbVerifyErrorKind::RangeOutOfBounds, {}, {}}));
  }
  return *root;
}

}  // namespace mervik::types
