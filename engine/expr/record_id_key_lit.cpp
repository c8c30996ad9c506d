#include "engine/expr/record_id_key_lit.hpp"

#include "engine/val/sql_text.hpp"

namespace mervik::expr {

RecordIdKeyLit::RecordIdKeyLit(RecordIdKeyRangeLit r)
    : v_(val::Box<RecordIdKeyRangeLit>(std::move(r))) {}
RecordIdKeyLit::RecordIdKeyLit(const RecordIdKeyLit& other) = default;
RecordIdKeyLit::RecordIdKeyLit(RecordIdKeyLit&& other) noexcept = default;
RecordIdKeyLit& RecordIdKeyLit::operator=(const RecordIdKeyLit& other) = default;
RecordIdKeyLit& RecordIdKeyLit::operator=(RecordIdKeyLit&& other) noexcept = default;
RecordIdKeyLit::~RecordIdKeyLit() = default;

const RecordIdKeyRangeLit* RecordIdKeyLit::as_range() const noexcept {
  const auto* b = std::get_if<val::Box<RecordIdKeyRangeLit>>(&v_);
  return b == nullptr ? nullptr : b->get();
}

namespace {

bool bound_eq(const val::Bound<RecordIdKeyLit>& a, const val::Bound<RecordIdKeyLit>& b) noexcept {
  if (a.kind() != b.kind()) return false;
  return a.is_unbounded() || RecordIdKeyLit::eq(*a.value(), *b.value());
}

}  // namespace

bool RecordIdKeyLit::eq(const RecordIdKeyLit& a, const RecordIdKeyLit& b) noexcept {
  if (a.v_.index() != b.v_.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.v_);
        if constexpr (std::is_same_v<T, std::vector<ExprPtr>>) {
          if (x.size() != y.size()) return false;
          for (std::size_t i = 0; i < x.size(); ++i) {
            if (!expr_eq(x[i], y[i])) return false;
          }
          return true;
        } else if constexpr (std::is_same_v<T, std::vector<ObjectEntry>>) {
          if (x.size() != y.size()) return false;
          for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].key != y[i].key || !expr_eq(x[i].value, y[i].value)) return false;
          }
          return true;
        } else if constexpr (std::is_same_v<T, val::Box<RecordIdKeyRangeLit>>) {
          return RecordIdKeyRangeLit::eq(*x, *y);
        } else {
          return x == y;
        }
      },
      a.v_);
}

void RecordIdKeyLit::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  const val::QueryTextFormat child = format.inner();
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::int64_t>) {
          out += std::to_string(x);
        } else if constexpr (std::is_same_v<T, val::Strand>) {
          val::write_escaped_record_table(x.view(), out);
        } else if constexpr (std::is_same_v<T, val::Uuid>) {
          out += "u'";
          out += x.to_string();
          out.push_back('\'');
        } else if constexpr (std::is_same_v<T, std::vector<ExprPtr>>) {
          out.push_back('[');
          for (std::size_t i = 0; i < x.size(); ++i) {
            if (i > 0) out += format.pretty ? ",\n" : ", ";
            x[i]->fmt_sql_operand(out, child);
          }
          out.push_back(']');
        } else if constexpr (std::is_same_v<T, std::vector<ObjectEntry>>) {
          if (x.empty()) {
            out += format.pretty ? "{}" : "{  }";
            return;
          }
          out += format.pretty ? "{" : "{ ";
          for (std::size_t i = 0; i < x.size(); ++i) {
            if (i > 0) out += format.pretty ? ",\n" : ", ";
            val::write_escaped_object_key(x[i].key.view(), out);
            out += ": ";
            x[i].value->fmt_sql_operand(out, child);
          }
          out += format.pretty ? "}" : " }";
        } else if constexpr (std::is_same_v<T, Gen>) {
          out += x == Gen::Rand ? "rand()" : (x == Gen::Ulid ? "ulid()" : "uuid()");
        } else {
          x->fmt_sql(out, format);
        }
      },
      v_);
}

bool RecordIdKeyLit::references_parent() const noexcept {
  if (const auto* a = std::get_if<std::vector<ExprPtr>>(&v_)) {
    for (const auto& e : *a) {
      if (e->references_parent()) return true;
    }
  } else if (const auto* o = std::get_if<std::vector<ObjectEntry>>(&v_)) {
    for (const auto& e : *o) {
      if (e.value->references_parent()) return true;
    }
  } else if (const auto* r = as_range()) {
    return r->references_parent();
  }
  return false;
}

bool RecordIdKeyRangeLit::eq(const RecordIdKeyRangeLit& a, const RecordIdKeyRangeLit& b) noexcept {
  return bound_eq(a.start, b.start) && bound_eq(a.end, b.end);
}

void RecordIdKeyRangeLit::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  if (const auto* k = start.value()) {
    k->fmt_sql(out, format);
    if (start.kind() == val::BoundKind::Excluded) out.push_back('>');
  }
  out += "..";
  if (const auto* k = end.value()) {
    if (end.kind() == val::BoundKind::Included) out.push_back('=');
    k->fmt_sql(out, format);
  }
}

bool RecordIdKeyRangeLit::references_parent() const noexcept {
  if (const auto* k = start.value(); k != nullptr && k->references_parent()) return true;
  const auto* k = end.value();
  return k != nullptr && k->references_parent();
}

}  // namespace mervik::expr
