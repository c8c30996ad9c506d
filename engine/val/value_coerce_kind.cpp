#include "engine/val/value_coerce_kind.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/bug.hpp"
#include "engine/val/value_cast_kind.hpp"

namespace mervik::val {
namespace {

std::unexpected<CoerceError> invalid(Value&& v, std::string into) {
  return std::unexpected(CoerceError::invalid_kind(std::move(v), std::move(into)));
}

bool contains_name(const std::vector<Strand>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [name](const Strand& n) { return n == name; });
}

bool contains_geometry(const std::vector<GeometryKind>& kinds, GeometryKind k) {
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

std::optional<Decimal> number_to_decimal(const Number& n) {
  if (const auto* i = n.as_int()) return Decimal::from_i64(*i);
  if (const auto* d = n.as_decimal()) return *d;
  auto d = Decimal::from_f64(*n.as_float());
  if (!d) return std::nullopt;
  return *d;
}

bool is_whole_int(const Number& n) {
  if (n.is_int()) return true;
  if (const double* f = n.as_float()) return std::isfinite(*f) && *f == std::trunc(*f);
  return n.as_decimal()->to_i64().has_value();
}

std::expected<Value, CoerceError> coerce_either(Value v, const Kind& kind, const Kind::Either& k) {
  for (const Kind& member : k.kinds) {
    if (!can_coerce_to_kind(v, member)) continue;
    auto r = coerce_to_kind(std::move(v), member);
    if (!r) {
      quoms::common::bug(
          "BUG: If can_coerce_to_kind returns true then coerce_to_kind must not error");
    }
    return r;
  }
  return invalid(std::move(v), kind.to_sql());
}

std::expected<Value, CoerceError> coerce_array(Value v, const Kind::Array& k) {
  if (!v.is_array()) return invalid(std::move(v), "array");
  Array& a = *v.get_if<Array>();
  if (k.size && a.size() != *k.size) {
    return std::unexpected(CoerceError(
        CoerceError::InvalidLength{a.size(), collection_kind_text("array", *k.element, k.size)}));
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto r = coerce_to_kind(std::move(a[i]), *k.element);
    if (!r) {
      return std::unexpected(CoerceError(CoerceError::ElementOf{
          Box<CoerceError>(std::move(r.error())),
          collection_kind_text("array", *k.element, std::nullopt), ElementPosition(i)}));
    }
    a[i] = std::move(*r);
  }
  return v;
}

std::expected<VecSet, CoerceError> coerce_set(VecSet set, const Kind::Set& k) {
  std::vector<Value> elements = std::move(set).into_values();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    auto r = coerce_to_kind(std::move(elements[i]), *k.element);
    if (!r) {
      return std::unexpected(CoerceError(CoerceError::ElementOf{
          Box<CoerceError>(std::move(r.error())),
          collection_kind_text("set", *k.element, std::nullopt), ElementPosition(i)}));
    }
    elements[i] = std::move(*r);
  }
  VecSet out = VecSet::from_values(std::move(elements));
  if (k.size && out.size() != *k.size) {
    return std::unexpected(CoerceError(
        CoerceError::InvalidLength{out.size(), collection_kind_text("set", *k.element, k.size)}));
  }
  return out;
}

template <typename T, typename F>
std::expected<std::vector<T>, CoerceError> coerce_vec(Value v, const char* into, F element) {
  if (!v.is_array()) return invalid(std::move(v), into);
  Array& a = *v.get_if<Array>();
  std::vector<T> out;
  out.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto r = element(std::move(a[i]));
    if (!r) {
      return std::unexpected(CoerceError(CoerceError::ElementOf{
          Box<CoerceError>(std::move(r.error())), into, ElementPosition(i)}));
    }
    out.push_back(std::move(*r));
  }
  return out;
}

}  // namespace

bool matches_object_literal(const Object& object, const KindLiteral::Object& literal) {
  // Both sides are ordered by key: walk them together.
  auto o = object.begin();
  auto l = literal.fields.begin();
  while (o != object.end() || l != literal.fields.end()) {
    if (l == literal.fields.end() || (o != object.end() && o->first < l->first)) {
      return false;  // a key the literal does not name
    }
    if (o == object.end() || l->first < o->first) {
      if (!l->second.allows_none()) return false;
      ++l;
      continue;
    }
    if (!can_coerce_to_kind(o->second, l->second)) return false;
    ++o;
    ++l;
  }
  return true;
}

bool matches_literal_for_coerce(const Value& v, const KindLiteral& literal) {
  const Number* n = v.get_if<Number>();
  if (const auto* i = literal.get_if<KindLiteral::Integer>()) {
    return n != nullptr && *n == Number::from_int(i->value);
  }
  if (const auto* f = literal.get_if<KindLiteral::Float>()) {
    return n != nullptr && *n == Number::from_float(f->value);
  }
  if (const auto* d = literal.get_if<KindLiteral::Decimal>()) {
    return n != nullptr && *n == Number::from_decimal(d->value);
  }
  return matches_literal_for_cast(v, literal);
}

std::expected<Value, CoerceError> coerce_to_kind(Value v, const Kind& kind) {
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
      if (v.is_bool()) return v;
      return invalid(std::move(v), "bool");
    case Kind::kBytes:
      if (v.get_if<Bytes>() != nullptr) return v;
      return invalid(std::move(v), "bytes");
    case Kind::kDatetime:
      if (v.get_if<Datetime>() != nullptr) return v;
      return invalid(std::move(v), "datetime");
    case Kind::kDecimal:
      if (const Number* n = v.get_if<Number>()) {
        if (auto d = number_to_decimal(*n)) return Value::from_decimal(*d);
      }
      return invalid(std::move(v), "decimal");
    case Kind::kDuration:
      if (v.get_if<Duration>() != nullptr) return v;
      return invalid(std::move(v), "duration");
    case Kind::kFloat:
      if (const Number* n = v.get_if<Number>()) return Value::from_float(n->to_f64());
      return invalid(std::move(v), "float");
    case Kind::kInt: {
      auto i = std::move(v).coerce_to_i64();
      if (!i) return std::unexpected(std::move(i.error()));
      return Value::from_int(*i);
    }
    case Kind::kNumber:
      if (v.is_number()) return v;
      return invalid(std::move(v), "number");
    case Kind::kObject:
      if (v.is_object()) return v;
      return invalid(std::move(v), "object");
    case Kind::kString:
      if (v.is_string()) return v;
      return invalid(std::move(v), "string");
    case Kind::kUuid:
      if (v.get_if<Uuid>() != nullptr) return v;
      return invalid(std::move(v), "uuid");
    case Kind::kRegex:
      if (v.get_if<Regex>() != nullptr) return v;
      return invalid(std::move(v), "regex");
    case Kind::kTable: {
      const auto& k = *kind.get_if<Kind::Table>();
      if (k.names.empty()) {
        if (const Strand* s = v.get_if<Strand>()) return Value(Table{*s});
        return invalid(std::move(v), "string");
      }
      if (const Strand* s = v.get_if<Strand>(); s != nullptr && contains_name(k.names, *s)) {
        return Value(Table{*s});
      }
      if (const Table* t = v.get_if<Table>(); t != nullptr && contains_name(k.names, t->name)) {
        return v;
      }
      return invalid(std::move(v), named_kind_text("table", k.names));
    }
    case Kind::kRecord: {
      const auto& k = *kind.get_if<Kind::Record>();
      if (const RecordId* r = v.get_if<RecordId>();
          r != nullptr && (k.tables.empty() || contains_name(k.tables, r->table))) {
        return v;
      }
      return invalid(std::move(v), record_kind_text(k.tables));
    }
    case Kind::kGeometry: {
      const auto& k = *kind.get_if<Kind::Geometry>();
      if (const Geometry* g = v.get_if<Geometry>();
          g != nullptr && (k.kinds.empty() || contains_geometry(k.kinds, g->kind()))) {
        return v;
      }
      return invalid(std::move(v), "geometry");
    }
    case Kind::kEither:
      return coerce_either(std::move(v), kind, *kind.get_if<Kind::Either>());
    case Kind::kSet: {
      if (!v.is_set()) return invalid(std::move(v), "set");
      auto s = coerce_set(std::move(*v.get_if<VecSet>()), *kind.get_if<Kind::Set>());
      if (!s) return std::unexpected(std::move(s.error()));
      return Value(std::move(*s));
    }
    case Kind::kArray:
      return coerce_array(std::move(v), *kind.get_if<Kind::Array>());
    case Kind::kFunction:
      if (v.is_closure()) return v;
      return invalid(std::move(v), "function");
    case Kind::kRange:
      if (v.get_if<Range>() != nullptr) return v;
      return invalid(std::move(v), "range");
    case Kind::kLiteral: {
      const KindLiteral& lit = *kind.get_if<Kind::Literal>()->literal;
      if (matches_literal_for_coerce(v, lit)) return v;
      std::string text;
      lit.fmt_sql(text);
      return invalid(std::move(v), std::move(text));
    }
    case Kind::kFile: {
      const auto& k = *kind.get_if<Kind::File>();
      const File* f = v.get_if<File>();
      if (f == nullptr) return invalid(std::move(v), "file");
      if (k.buckets.empty() || contains_name(k.buckets, f->bucket)) return v;
      return invalid(std::move(v), named_kind_text("file", k.buckets));
    }
    default:
      return invalid(std::move(v), kind.to_sql());
  }
}

bool can_coerce_to_kind(const Value& v, const Kind& kind) {
  switch (kind.index()) {
    case Kind::kAny:
      return true;
    case Kind::kNone:
      return v.is_none();
    case Kind::kNull:
      return v.is_null();
    case Kind::kBool:
      return v.is_bool();
    case Kind::kBytes:
      return v.get_if<Bytes>() != nullptr;
    case Kind::kDatetime:
      return v.get_if<Datetime>() != nullptr;
    case Kind::kDecimal: {
      const Number* n = v.get_if<Number>();
      return n != nullptr && number_to_decimal(*n).has_value();
    }
    case Kind::kDuration:
      return v.get_if<Duration>() != nullptr;
    case Kind::kFloat:
    case Kind::kNumber:
      return v.is_number();
    case Kind::kInt: {
      const Number* n = v.get_if<Number>();
      return n != nullptr && is_whole_int(*n);
    }
    case Kind::kObject:
      return v.is_object();
    case Kind::kString:
      return v.is_string();
    case Kind::kUuid:
      return v.get_if<Uuid>() != nullptr;
    case Kind::kRegex:
      return v.get_if<Regex>() != nullptr;
    case Kind::kTable: {
      const auto& k = *kind.get_if<Kind::Table>();
      if (k.names.empty()) return v.is_string();
      if (const Strand* s = v.get_if<Strand>()) return contains_name(k.names, *s);
      const Table* t = v.get_if<Table>();
      return t != nullptr && contains_name(k.names, t->name);
    }
    case Kind::kRecord: {
      const auto& k = *kind.get_if<Kind::Record>();
      const RecordId* r = v.get_if<RecordId>();
      return r != nullptr && (k.tables.empty() || contains_name(k.tables, r->table));
    }
    case Kind::kGeometry: {
      const auto& k = *kind.get_if<Kind::Geometry>();
      const Geometry* g = v.get_if<Geometry>();
      return g != nullptr && (k.kinds.empty() || contains_geometry(k.kinds, g->kind()));
    }
    case Kind::kEither: {
      const auto& k = *kind.get_if<Kind::Either>();
      return std::any_of(k.kinds.begin(), k.kinds.end(),
                         [&v](const Kind& m) { return can_coerce_to_kind(v, m); });
    }
    case Kind::kSet: {
      const auto& k = *kind.get_if<Kind::Set>();
      const VecSet* s = v.get_if<VecSet>();
      if (s == nullptr) return false;
      for (const Value& e : *s) {
        if (!can_coerce_to_kind(e, *k.element)) return false;
      }
      if (!k.size) return true;
      if (s->size() < *k.size) return false;  // coercion never adds elements
      // Coercion may make elements equal: count what remains, as the coercion does.
      return coerce_set(VecSet(*s), k).has_value();
    }
    case Kind::kArray: {
      const auto& k = *kind.get_if<Kind::Array>();
      const Array* a = v.get_if<Array>();
      if (a == nullptr || (k.size && a->size() != *k.size)) return false;
      return std::all_of(a->begin(), a->end(),
                         [&k](const Value& e) { return can_coerce_to_kind(e, *k.element); });
    }
    case Kind::kFunction:
      return v.is_closure();
    case Kind::kRange:
      return v.get_if<Range>() != nullptr;
    case Kind::kLiteral:
      return matches_literal_for_coerce(v, *kind.get_if<Kind::Literal>()->literal);
    case Kind::kFile: {
      const auto& k = *kind.get_if<Kind::File>();
      const File* f = v.get_if<File>();
      return f != nullptr && (k.buckets.empty() || contains_name(k.buckets, f->bucket));
    }
    default:
      return false;
  }
}

std::expected<Value, CoerceError> Value::coerce_to_kind(const Kind& kind) && {
  return val::coerce_to_kind(std::move(*this), kind);
}

bool Value::can_coerce_to_kind(const Kind& kind) const {
  return val::can_coerce_to_kind(*this, kind);
}

std::expected<std::vector<Number>, CoerceError> Value::coerce_to_number_vec() && {
  return val::coerce_to_number_vec(std::move(*this));
}

std::expected<std::vector<Number>, CoerceError> coerce_to_number_vec(Value v) {
  return coerce_vec<Number>(std::move(v), "array<number>",
                            [](Value e) { return std::move(e).coerce_to_number(); });
}

std::expected<std::vector<std::string>, CoerceError> coerce_to_string_vec(Value v) {
  return coerce_vec<std::string>(std::move(v), "array<string>",
                                 [](Value e) -> std::expected<std::string, CoerceError> {
                                   auto s = std::move(e).coerce_to_string();
                                   if (!s) return std::unexpected(std::move(s.error()));
                                   return s->to_string();
                                 });
}

}  // namespace mervik::val
