#include "engine/expr/fields.hpp"

#include "engine/expr/idiom_expr.hpp"
#include "engine/expr/parent_reference.hpp"

namespace mervik::expr {

namespace {

bool alias_eq(const std::optional<Idiom>& a, const std::optional<Idiom>& b) noexcept {
  if (a.has_value() != b.has_value()) return false;
  return !a || Idiom::eq(*a, *b);
}

bool selector_references_parent(const Selector& s) noexcept {
  if (s.expr->references_parent()) return true;
  return s.alias && references_parent(std::span<const Part>(s.alias->parts));
}

}  // namespace

bool operator==(const Selector& a, const Selector& b) noexcept {
  return expr_eq(a.expr, b.expr) && alias_eq(a.alias, b.alias);
}

void Selector::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  expr->fmt_sql_operand(out, format);
  if (alias) {
    out += " AS ";
    alias->fmt_sql(out, format);
  }
}

bool operator==(const Field& a, const Field& b) noexcept {
  if (a.v_.index() != b.v_.index()) return false;
  const Selector* s = a.selector();
  return s == nullptr || *s == *b.selector();
}

void Field::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  if (const Selector* s = selector()) {
    s->fmt_sql(out, format);
  } else {
    out.push_back('*');
  }
}

Fields Fields::value_id() {
  std::vector<Part> parts;
  parts.push_back(Part::field("id"));
  return Fields(Value{Selector{make_idiom_expr(Idiom(std::move(parts))), std::nullopt}});
}

Fields Fields::all() {
  return Fields(Select{{Field(Field::All{})}});
}

bool operator==(const Fields& a, const Fields& b) noexcept {
  if (a.v_.index() != b.v_.index()) return false;
  if (const auto* v = a.get_if<Fields::Value>())
    return v->selector == b.get_if<Fields::Value>()->selector;
  return a.get_if<Fields::Select>()->fields == b.get_if<Fields::Select>()->fields;
}

void Fields::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  if (const auto* v = get_if<Value>()) {
    out += "VALUE ";
    v->selector.fmt_sql(out, format);
    return;
  }
  const auto& fields = get_if<Select>()->fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    fields[i].fmt_sql(out, format);
  }
}

bool Fields::references_parent() const noexcept {
  if (const auto* v = get_if<Value>()) return selector_references_parent(v->selector);
  for (const auto& f : get_if<Select>()->fields) {
    if (const Selector* s = f.selector(); s != nullptr && selector_references_parent(*s)) {
      return true;
    }
  }
  return false;
}

}  // namespace mervik::expr
