#include "engine/val/value_cast_kind.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/bug.hpp"
#include "engine/val/datetime_text.hpp"
#include "engine/val/duration_text.hpp"
#include "engine/val/record_id_text.hpp"
#include "engine/val/value_cast.hpp"
#include "engine/val/value_coerce_kind.hpp"

namespace mervik::val {
namespace {

std::unexpected<CastError> invalid(Value&& v, std::string into) {
  return std::unexpected(CastError::invalid_kind(std::move(v), std::move(into)));
}

bool contains_name(const std::vector<Strand>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [name](const Strand& n) { return n == name; });
}

bool contains_geometry(const std::vector<GeometryKind>& kinds, GeometryKind k) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

std::string literal_text(const KindLiteral& literal) {
  std::string s;
  literal.fmt_sql(s);
  return s;
}

// Wraps a cast payload into its value, passing the error on.
template <typename T>
std::expected<Value, CastError> wrap(std::expected<T, CastError> r) {
  if (!r) return std::unexpected(std::move(r.error()));
  return Value(std::move(*r));
}

std::expected<Value, CastError> cast_table(Value v, const Kind::Table& k) {
  if (k.names.empty()) {
    auto text = to_sql_string(std::move(v));
    if (!text) return std::unexpected(std::move(text.error()));
    return Value(Table{Strand::from_string(std::move(*text))});
  }
  if (const Strand* s = v.get_if<Strand>(); s != nullptr && contains_name(k.names, *s)) {
    return Value(Table{*s});
  }
  if (const Table* t = v.get_if<Table>(); t != nullptr && contains_name(k.names, t->name)) {
    return v;
  }
  return invalid(std::move(v), named_kind_text("table", k.names));
}

std::expected<Value, CastError> cast_record(Value v, const Kind::Record& k) {
  if (k.tables.empty()) return wrap(cast_to_record_id(std::move(v)));
  if (const RecordId* r = v.get_if<RecordId>(); r != nullptr && contains_name(k.tables, r->table)) {
    return v;
  }
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto r = parse_record_id_text(*s); r && contains_name(k.tables, r->table)) {
      return Value(std::move(*r));
    }
  }
  return invalid(std::move(v), record_kind_text(k.tables));
}

std::expected<Value, CastError> cast_geometry(Value v, const Kind::Geometry& k) {
  if (k.kinds.empty()) return wrap(cast_to_geometry(std::move(v)));
  if (const Geometry* g = v.get_if<Geometry>();
      g != nullptr && contains_geometry(k.kinds, g->kind())) {
    return v;
  }
  if (const Array* a = v.get_if<Array>();
      a != nullptr && a->size() == 2 && contains_geometry(k.kinds, GeometryKind::Point)) {
    const Number* x = (*a)[0].get_if<Number>();
    const Number* y = (*a)[1].get_if<Number>();
    if (x != nullptr && y != nullptr) return Value(Geometry(Point{x->to_f64(), y->to_f64()}));
  }
  return invalid(std::move(v), "geometry");
}

std::expected<Value, CastError> cast_file(Value v, const Kind::File& k) {
  auto f = cast_to_file(std::move(v));
  if (!f) return std::unexpected(std::move(f.error()));
  if (k.buckets.empty() || contains_name(k.buckets, f->bucket)) return Value(std::move(*f));
  return invalid(Value(std::move(*f)), named_kind_text("file", k.buckets));
}

std::expected<Value, CastError> cast_either(Value v, const Kind& kind, const Kind::Either& k) {
  for (const Kind& member : k.kinds) {
    if (!can_cast_to_kind(v, member)) continue;
    auto r = cast_to_kind(std::move(v), member);
    if (!r) {
      quoms::common::bug(
          "BUG: If can_coerce_to_kind returns true then coerce_to_kind must not error");
    }
    return r;
  }
  return invalid(std::move(v), kind.to_sql());
}

bool is_float_castable_decimal(const Decimal& d) {
  return d.is_integer() || d.trunc().to_i64().has_value();
}

// The number of distinct values the elements of a set become once cast to `element`; nothing
// when an element does not cast.
std::optional<std::size_t> distinct_after_cast(const VecSet& set, const Kind& element) {
  std::vector<Value> cast;
  cast.reserve(set.size());
  for (const Value& e : set) {
    auto r = cast_to_kind(e.clone(), element);
    if (!r) return std::nullopt;
    cast.push_back(std::move(*r));
  }
  return VecSet::from_values(std::move(cast)).size();
}

}  // namespace

std::string named_kind_text(std::string_view head, const std::vector<Strand>& names) {
  std::string out(head);
  if (names.empty()) return out;
  out.push_back('<');
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) out.push_back('|');
    out.append(names[i].view());
  }
  out.push_back('>');
  return out;
}

std::string record_kind_text(const std::vector<Strand>& names) {
  return named_kind_text("record", names);
}

std::string collection_kind_text(std::string_view head, const Kind& element,
                                 std::optional<std::uint64_t> len) {
  std::string out(head);
  out.push_back('<');
  element.fmt_sql(out);
  if (len) fmt::format_to(std::back_inserter(out), ",{}", *len);
  out.push_back('>');
  return out;
}

bool matches_literal_for_cast(const Value& v, const KindLiteral& literal) {
  return std::visit(
      [&v](const auto& lit) -> bool {
        using T = std::decay_t<decltype(lit)>;
        if constexpr (std::is_same_v<T, KindLiteral::String>) {
          const Strand* s = v.get_if<Strand>();
          return s != nullptr && *s == lit.text;
        } else if constexpr (std::is_same_v<T, KindLiteral::Integer>) {
          const Number* n = v.get_if<Number>();
          return n != nullptr && n->is_int() && *n->as_int() == lit.value;
        } else if constexpr (std::is_same_v<T, KindLiteral::Float>) {
          const Number* n = v.get_if<Number>();
          return n != nullptr && n->is_float() && *n == Number::from_float(lit.value);
        } else if constexpr (std::is_same_v<T, KindLiteral::Decimal>) {
          const Number* n = v.get_if<Number>();
          return n != nullptr && n->is_decimal() && *n->as_decimal() == lit.value;
        } else if constexpr (std::is_same_v<T, KindLiteral::Duration>) {
          const Duration* d = v.get_if<Duration>();
          return d != nullptr && *d == lit.value;
        } else if constexpr (std::is_same_v<T, KindLiteral::Bool>) {
          const bool* b = v.get_if<bool>();
          return b != nullptr && *b == lit.value;
        } else if constexpr (std::is_same_v<T, KindLiteral::Array>) {
          const Array* a = v.get_if<Array>();
          if (a == nullptr || a->size() != lit.kinds.size()) return false;
          for (std::size_t i = 0; i < a->size(); ++i) {
            if (!can_coerce_to_kind((*a)[i], lit.kinds[i])) return false;
          }
          return true;
        } else {
          const Object* o = v.get_if<Object>();
          return o != nullptr && matches_object_literal(*o, lit);
        }
      },
      literal.variant());
}

std::expected<Array, CastError> cast_to_array_kind(Value v, const Kind& element,
                                                   std::optional<std::uint64_t> len) {
  auto array = cast_to_array(std::move(v));
  if (!array) return std::unexpected(std::move(array.error()));
  Array& a = *array;
  if (len && a.size() != *len) {
    return std::unexpected(
        CastError(CastError::InvalidLength{a.size(), collection_kind_text("array", element, len)}));
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto r = cast_to_kind(std::move(a[i]), element);
    if (!r) {
      return std::unexpected(CastError(CastError::ElementOf{
          Box<CastError>(std::move(r.error())),
          collection_kind_text("array", element, std::nullopt), ElementPosition(i)}));
    }
    a[i] = std::move(*r);
  }
  return std::move(*array);
}

std::expected<VecSet, CastError> cast_to_set_kind(Value v, const Kind& element,
                                                  std::optional<std::uint64_t> len) {
  auto array = cast_to_array(std::move(v));
  if (!array) return std::unexpected(std::move(array.error()));
  Array& a = *array;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto r = cast_to_kind(std::move(a[i]), element);
    if (!r) {
      return std::unexpected(CastError(CastError::ElementOf{
          Box<CastError>(std::move(r.error())), collection_kind_text("set", element, std::nullopt),
          ElementPosition(i)}));
    }
    a[i] = std::move(*r);
  }
  VecSet set = VecSet::from_values(std::move(a));
  if (len && set.size() != *len) {
    return std::unexpected(
        CastError(CastError::InvalidLength{set.size(), collection_kind_text("set", element, len)}));
  }
  return set;
}

std::expected<Value, CastError> cast_to_kind(Value v, const Kind& kind) {
  switch (kind.index()) {
    case Kind::kAny:
      return v;
    case Kind::kNone:
      if (v.is_none()) return v;
      return invalid(std::move(v), "none");
    case Kind::kNull:
      if (v.is_null()) return v;
      return invalid(std::move(v), "null");
    case Kind::kBool:
      return wrap(cast_to_bool(std::move(v)));
    case Kind::kBytes:
      return wrap(to_bytes(std::move(v)));
    case Kind::kDatetime:
      return wrap(cast_to_datetime(std::move(v)));
    case Kind::kDecimal: {
      auto d = cast_to_decimal(std::move(v));
      if (!d) return std::unexpected(std::move(d.error()));
      return Value::from_decimal(*d);
    }
    case Kind::kDuration:
      return wrap(cast_to_duration(std::move(v)));
    case Kind::kFloat: {
      auto f = cast_to_float(std::move(v));
      if (!f) return std::unexpected(std::move(f.error()));
      return Value::from_float(*f);
    }
    case Kind::kInt: {
      auto i = cast_to_i64(std::move(v));
      if (!i) return std::unexpected(std::move(i.error()));
      return Value::from_int(*i);
    }
    case Kind::kNumber:
      return wrap(cast_to_number(std::move(v)));
    case Kind::kObject:
      if (v.is_object()) return v;
      return invalid(std::move(v), "object");
    case Kind::kString: {
      auto s = to_sql_string(std::move(v));
      if (!s) return std::unexpected(std::move(s.error()));
      return Value(Strand::from_string(std::move(*s)));
    }
    case Kind::kUuid:
      return wrap(cast_to_uuid(std::move(v)));
    case Kind::kRegex:
      return wrap(cast_to_regex(std::move(v)));
    case Kind::kTable:
      return cast_table(std::move(v), *kind.get_if<Kind::Table>());
    case Kind::kRecord:
      return cast_record(std::move(v), *kind.get_if<Kind::Record>());
    case Kind::kGeometry:
      return cast_geometry(std::move(v), *kind.get_if<Kind::Geometry>());
    case Kind::kEither:
      return cast_either(std::move(v), kind, *kind.get_if<Kind::Either>());
    case Kind::kSet: {
      const auto& k = *kind.get_if<Kind::Set>();
      return wrap(cast_to_set_kind(std::move(v), *k.element, k.size));
    }
    case Kind::kArray: {
      const auto& k = *kind.get_if<Kind::Array>();
      return wrap(cast_to_array_kind(std::move(v), *k.element, k.size));
    }
    case Kind::kFunction:
      if (v.is_closure()) return v;
      return invalid(std::move(v), "function");
    case Kind::kRange:
      return wrap(cast_to_range(std::move(v)));
    case Kind::kLiteral: {
      const KindLiteral& lit = *kind.get_if<Kind::Literal>()->literal;
      if (matches_literal_for_cast(v, lit)) return v;
      return invalid(std::move(v), literal_text(lit));
    }
    case Kind::kFile:
      return cast_file(std::move(v), *kind.get_if<Kind::File>());
    default:
      return invalid(std::move(v), kind.to_sql());
  }
}

bool can_cast_to_kind(const Value& v, const Kind& kind) {
  const Strand* text = v.get_if<Strand>();
  const Number* number = v.get_if<Number>();
  switch (kind.index()) {
    case Kind::kAny:
      return true;
    case Kind::kNone:
      return v.is_none();
    case Kind::kNull:
      return v.is_null();
    case Kind::kBool:
      return v.is_bool() ||
             (text != nullptr && (text->view() == "true" || text->view() == "false"));
    case Kind::kBytes:
      if (v.get_if<Bytes>() != nullptr || text != nullptr) return true;
      if (const Array* a = v.get_if<Array>()) {
        return std::all_of(a->begin(), a->end(),
                           [](const Value& e) { return byte_of(e).has_value(); });
      }
      return false;
    case Kind::kDatetime:
      return v.get_if<Datetime>() != nullptr ||
             (text != nullptr && parse_datetime_text(*text).has_value());
    case Kind::kDecimal:
      if (number != nullptr) {
        if (const double* f = number->as_float()) return Decimal::from_f64(*f).has_value();
        return true;
      }
      return text != nullptr && parse_float_text(*text).has_value() &&
             parse_decimal_text(*text).has_value();
    case Kind::kDuration:
      return v.get_if<Duration>() != nullptr ||
             (text != nullptr && read_duration_text(*text).has_value());
    case Kind::kFloat:
      if (number != nullptr) {
        if (const Decimal* d = number->as_decimal()) return is_float_castable_decimal(*d);
        return true;
      }
      return text != nullptr && parse_float_text(*text).has_value();
    case Kind::kInt:
      if (number != nullptr) {
        if (const double* f = number->as_float()) return std::isfinite(*f) && *f == std::trunc(*f);
        if (const Decimal* d = number->as_decimal()) return d->to_i64().has_value();
        return true;
      }
      return text != nullptr && parse_int_text(*text).has_value();
    case Kind::kNumber:
      return number != nullptr || (text != nullptr && parse_number_text(*text));
    case Kind::kObject:
      return v.is_object();
    case Kind::kString:
      if (v.is_nullish()) return false;
      if (const Bytes* b = v.get_if<Bytes>()) return is_utf8(b->span());
      return true;
    case Kind::kUuid:
      return v.get_if<Uuid>() != nullptr || (text != nullptr && Uuid::parse(*text));
    case Kind::kRegex:
      return v.get_if<Regex>() != nullptr ||
             (text != nullptr && compile_regex_text(*text).has_value());
    case Kind::kTable: {
      const auto& k = *kind.get_if<Kind::Table>();
      if (k.names.empty()) return can_cast_to_kind(v, Kind(Kind::String{}));
      if (const Table* t = v.get_if<Table>()) return contains_name(k.names, t->name);
      return text != nullptr && contains_name(k.names, *text);
    }
    case Kind::kRecord: {
      const auto& k = *kind.get_if<Kind::Record>();
      if (const RecordId* r = v.get_if<RecordId>()) {
        return k.tables.empty() || contains_name(k.tables, r->table);
      }
      return k.tables.empty() && text != nullptr && parse_record_id_text(*text).has_value();
    }
    case Kind::kGeometry: {
      const auto& k = *kind.get_if<Kind::Geometry>();
      const Geometry* g = v.get_if<Geometry>();
      return g != nullptr && (k.kinds.empty() || contains_geometry(k.kinds, g->kind()));
    }
    case Kind::kEither: {
      const auto& k = *kind.get_if<Kind::Either>();
      return std::any_of(k.kinds.begin(), k.kinds.end(),
                         [&v](const Kind& m) { return can_cast_to_kind(v, m); });
    }
    case Kind::kSet: {
      const auto& k = *kind.get_if<Kind::Set>();
      const VecSet* s = v.get_if<VecSet>();
      if (s == nullptr) return false;
      if (k.size && s->size() != *k.size) return false;
      for (const Value& e : *s) {
        if (!can_cast_to_kind(e, *k.element)) return false;
      }
      if (!k.size) return true;
      const auto distinct = distinct_after_cast(*s, *k.element);
      return distinct && *distinct == *k.size;
    }
    case Kind::kArray: {
      const auto& k = *kind.get_if<Kind::Array>();
      const Array* a = v.get_if<Array>();
      if (a == nullptr || (k.size && a->size() != *k.size)) return false;
      return std::all_of(a->begin(), a->end(),
                         [&k](const Value& e) { return can_cast_to_kind(e, *k.element); });
    }
    case Kind::kFunction:
      return v.is_closure();
    case Kind::kRange: {
      const Array* a = v.get_if<Array>();
      return v.get_if<Range>() != nullptr || (a != nullptr && a->size() == 2);
    }
    case Kind::kLiteral:
      return matches_literal_for_cast(v, *kind.get_if<Kind::Literal>()->literal);
    case Kind::kFile: {
      const auto& k = *kind.get_if<Kind::File>();
      const File* f = v.get_if<File>();
      return f != nullptr && (k.buckets.empty() || contains_name(k.buckets, f->bucket));
    }
    default:
      return false;
  }
}

}  // namespace mervik::val
