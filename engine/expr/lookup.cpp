#include "engine/expr/lookup.hpp"

#include "engine/expr/parent_reference.hpp"
#include "engine/val/sql_text.hpp"

namespace mervik::expr {

std::string_view LookupKind::arrow() const noexcept {
  const Graph* g = as_graph();
  if (g == nullptr) return "<~";
  switch (g->dir) {
    case Dir::In:
      return "<-";
    case Dir::Out:
      return "->";
    case Dir::Both:
      return "<->";
  }
  return "->";
}

bool operator==(const LookupKind& a, const LookupKind& b) noexcept {
  const auto* ga = a.as_graph();
  const auto* gb = b.as_graph();
  if (ga == nullptr || gb == nullptr) return ga == nullptr && gb == nullptr;
  return ga->dir == gb->dir;
}

const val::Strand& LookupSubject::table() const noexcept {
  return std::visit([](const auto& x) -> const val::Strand& { return x.table; }, v_);
}

const std::optional<std::string>& LookupSubject::referencing_field() const noexcept {
  return std::visit(
      [](const auto& x) -> const std::optional<std::string>& { return x.referencing_field; }, v_);
}

bool operator==(const LookupSubject& a, const LookupSubject& b) noexcept {
  if (a.v_.index() != b.v_.index() || a.table() != b.table() ||
      a.referencing_field() != b.referencing_field()) {
    return false;
  }
  const auto* ra = a.as_range();
  return ra == nullptr || RecordIdKeyRangeLit::eq(ra->range, b.as_range()->range);
}

void LookupSubject::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  val::write_escaped_ident(table().view(), out);
  if (const auto* r = as_range()) {
    out.push_back(':');
    r->range.fmt_sql(out, format);
  }
  if (const auto& f = referencing_field()) {
    out += " FIELD ";
    val::write_escaped_ident(*f, out);
  }
}

bool operator==(const Order& a, const Order& b) noexcept {
  return Idiom::eq(a.value, b.value) && a.collate == b.collate && a.numeric == b.numeric &&
         a.direction == b.direction;
}

void Order::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  value.fmt_sql(out, format);
  if (collate) out += " COLLATE";
  if (numeric) out += " NUMERIC";
  if (!direction) out += " DESC";
}

bool operator==(const Ordering& a, const Ordering& b) noexcept {
  if (a.is_random() || b.is_random()) return a.is_random() && b.is_random();
  return *a.order_list() == *b.order_list();
}

namespace {

bool idioms_eq(const std::optional<std::vector<Idiom>>& a,
               const std::optional<std::vector<Idiom>>& b) noexcept {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

void fmt_idioms(const std::vector<Idiom>& idioms, std::string& out, val::QueryTextFormat format,
                bool list_separator) {
  for (std::size_t i = 0; i < idioms.size(); ++i) {
    if (i > 0) {
      if (list_separator) {
        val::write_list_separator(format.pretty, format.level, out);
      } else {
        out += ", ";
      }
    }
    idioms[i].fmt_sql(out, format);
  }
}

bool idioms_reference_parent(const std::vector<Idiom>& idioms) noexcept {
  for (const Idiom& i : idioms) {
    if (references_parent(std::span<const Part>(i.parts))) return true;
  }
  return false;
}

// Nothing but at most one plain subject: the arrow and the subject alone re-read as this lookup.
bool short_form(const Lookup& l) noexcept {
  if (l.expr || l.cond || l.alias || l.split || l.group || l.order || l.limit || l.start) {
    return false;
  }
  if (l.what.size() > 1) return false;
  if (l.what.empty()) return true;
  const LookupSubject& s = l.what.front();
  if (s.referencing_field()) return false;
  const auto* r = s.as_range();
  return r == nullptr || !r->range.end.is_unbounded();
}

}  // namespace

bool Lookup::eq(const Lookup& a, const Lookup& b) noexcept {
  return a.kind == b.kind && a.expr == b.expr && a.only == b.only && a.what == b.what &&
         expr_eq(a.cond, b.cond) && idioms_eq(a.split, b.split) && idioms_eq(a.group, b.group) &&
         a.order == b.order && expr_eq(a.limit, b.limit) && expr_eq(a.start, b.start) &&
         a.alias == b.alias;
}

void Lookup::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  out += kind.arrow();
  if (short_form(*this)) {
    if (what.empty()) {
      out.push_back('?');
    } else {
      what.front().fmt_sql(out, format);
    }
    return;
  }
  out.push_back('(');
  if (expr) {
    out += "SELECT ";
    expr->fmt_sql(out, format);
    out += " FROM ";
    if (only) out += "ONLY ";
  }
  if (what.empty()) out.push_back('?');
  for (std::size_t i = 0; i < what.size(); ++i) {
    if (i > 0) out += ", ";
    what[i].fmt_sql(out, format);
  }
  if (cond) {
    out += " WHERE ";
    cond->fmt_sql_operand(out, format);
  }
  if (split) {
    out += " SPLIT ON ";
    fmt_idioms(*split, out, format, false);
  }
  if (group) {
    if (group->empty()) {
      out += " GROUP ALL";
    } else {
      out += " GROUP BY ";
      fmt_idioms(*group, out, format, true);
    }
  }
  if (order) {
    if (order->is_random()) {
      out += " ORDER BY RAND()";
    } else {
      out += " ORDER BY ";
      const auto& list = *order->order_list();
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        list[i].fmt_sql(out, format);
      }
    }
  }
  if (limit) {
    out += " LIMIT ";
    limit->fmt_sql_operand(out, format);
  }
  if (start) {
    out += " START ";
    start->fmt_sql_operand(out, format);
  }
  if (alias) {
    out += " AS ";
    alias->fmt_sql(out, format);
  }
  out.push_back(')');
}

std::string Lookup::to_sql() const {
  std::string out;
  fmt_sql(out);
  return out;
}

bool Lookup::references_parent() const noexcept {
  if (expr && expr->references_parent()) return true;
  for (const auto& s : what) {
    if (const auto* r = s.as_range(); r != nullptr && r->range.references_parent()) return true;
  }
  if (cond && cond->references_parent()) return true;
  if (split && idioms_reference_parent(*split)) return true;
  if (group && idioms_reference_parent(*group)) return true;
  if (order && !order->is_random()) {
    for (const auto& o : *order->order_list()) {
      if (expr::references_parent(std::span<const Part>(o.value.parts))) return true;
    }
  }
  if (limit && limit->references_parent()) return true;
  if (start && start->references_parent()) return true;
  return alias && expr::references_parent(std::span<const Part>(alias->parts));
}

}  // namespace mervik::expr
