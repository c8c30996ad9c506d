#include "engine/types/public_kind.hpp"

#include "engine/types/text_primitives.hpp"

namespace mervik::types {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void write_literal(const KindLiteral& lit, std::string& out) {
  std::visit(Overloaded{
                 [&](const std::string& s) { write_quoted_string(s, out); },
                 [&](std::int64_t i) { fmt::format_to(std::back_inserter(out), "{}", i); },
                 [&](double f) { write_float_sql(f, out); },
                 [&](const Decimal& d) { write_decimal_text(d, out); },
                 [&](const Duration& d) { fmt_units(d, out); },
                 [&](const KindLiteral::Array& a) {
                   out.push_back('[');
                   for (std::size_t i = 0; i < a.kinds.size(); ++i) {
                     if (i != 0) out += ", ";
                     write_kind_text(a.kinds[i], out);
                   }
                   out.push_back(']');
                 },
                 [&](const KindLiteral::Object& o) {
                   out.push_back('{');
                   bool first = true;
                   for (const auto& [key, kind] : o.kinds) {
                     if (!first) out += ", ";
                     first = false;
                     out += key;
                     out += ": ";
                     write_kind_text(kind, out);
                   }
                   out.push_back('}');
                 },
                 [&](bool b) { out += b ? "true" : "false"; },
             },
             lit.inner);
}

void write_bracketed_idents(std::string_view name, const std::vector<std::string>& names,
                            std::string& out) {
  out += name;
  if (names.empty()) return;
  out.push_back('<');
  write_joined_idents(names, " | ", out);
  out.push_back('>');
}

}  // namespace

void write_geometry_kind(GeometryKind kind, std::string& out) {
  static constexpr std::string_view kNames[] = {
      "point", "line", "polygon", "multipoint", "multiline", "multipolygon", "collection"};
  out += kNames[static_cast<std::size_t>(kind)];
}

void write_kind_text(const PublicKind& kind, std::string& out) {
  using K = PublicKind;
  std::visit(Overloaded{
                 [&](const K::Any&) { out += "any"; },
                 [&](const K::None&) { out += "none"; },
                 [&](const K::Null&) { out += "null"; },
                 [&](const K::Bool&) { out += "bool"; },
                 [&](const K::Bytes&) { out += "bytes"; },
                 [&](const K::Datetime&) { out += "datetime"; },
                 [&](const K::Decimal&) { out += "decimal"; },
                 [&](const K::Duration&) { out += "duration"; },
                 [&](const K::Float&) { out += "float"; },
                 [&](const K::Int&) { out += "int"; },
                 [&](const K::Number&) { out += "number"; },
                 [&](const K::Object&) { out += "object"; },
                 [&](const K::String&) { out += "string"; },
                 [&](const K::Uuid&) { out += "uuid"; },
                 [&](const K::Regex&) { out += "regex"; },
                 [&](const K::Table& t) { write_bracketed_idents("table", t.names, out); },
                 [&](const K::Record& r) { write_bracketed_idents("record", r.tables, out); },
                 [&](const K::Geometry& g) {
                   out += "geometry";
                   if (g.kinds.empty()) return;
                   out.push_back('<');
                   for (std::size_t i = 0; i < g.kinds.size(); ++i) {
                     if (i != 0) out += " | ";
                     write_geometry_kind(g.kinds[i], out);
                   }
                   out.push_back('>');
                 },
                 [&](const K::Either& e) {
                   for (std::size_t i = 0; i < e.kinds.size(); ++i) {
                     if (i != 0) out += " | ";
                     write_kind_text(e.kinds[i], out);
                   }
                 },
                 [&](const K::Set& s) {
                   out += "set<";
                   write_kind_text(*s.element, out);
                   if (s.max) fmt::format_to(std::back_inserter(out), ", {}", *s.max);
                   out.push_back('>');
                 },
                 [&](const K::Array& a) {
                   out += "array<";
                   write_kind_text(*a.element, out);
                   if (a.max) fmt::format_to(std::back_inserter(out), ", {}", *a.max);
                   out.push_back('>');
                 },
                 [&](const K::Function&) { out += "function"; },
                 [&](const K::Range&) { out += "range"; },
                 [&](const K::Literal& l) { write_literal(l.literal, out); },
                 [&](const K::File& f) {
                   out += "file";
                   if (f.buckets.empty()) return;
                   out.push_back('<');
                   for (std::size_t i = 0; i < f.buckets.size(); ++i) {
                     if (i != 0) out += " | ";
                     out += f.buckets[i];
                   }
                   out.push_back('>');
                 },
             },
             kind.inner);
}

std::string kind_text(const PublicKind& kind) {
  std::string out;
  write_kind_text(kind, out);
  return out;
}

}  // namespace mervik::types
