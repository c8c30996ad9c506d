#include "engine/expr/part.hpp"

#include "engine/expr/lookup.hpp"

#include <cmath>

#include "engine/expr/number_literal.hpp"
#include "engine/val/sql_text.hpp"

namespace mervik::expr {

Part::Part(All p) : v_(std::move(p)) {}
Part::Part(Flatten p) : v_(std::move(p)) {}
Part::Part(Last p) : v_(std::move(p)) {}
Part::Part(First p) : v_(std::move(p)) {}
Part::Part(Field p) : v_(std::move(p)) {}
Part::Part(Where p) : v_(std::move(p)) {}
Part::Part(Lookup p) : v_(std::move(p)) {}
Part::Part(Value p) : v_(std::move(p)) {}
Part::Part(Start p) : v_(std::move(p)) {}
Part::Part(Method p) : v_(std::move(p)) {}
Part::Part(Destructure p) : v_(std::move(p)) {}
Part::Part(Optional p) : v_(std::move(p)) {}
Part::Part(Recurse p) : v_(std::move(p)) {}
Part::Part(Doc p) : v_(std::move(p)) {}
Part::Part(RepeatRecurse p) : v_(std::move(p)) {}
Part::Part(const Part& other) = default;
Part::Part(Part&& other) noexcept = default;
Part& Part::operator=(const Part& other) = default;
Part& Part::operator=(Part&& other) noexcept = default;
Part::~Part() = default;

Part Part::field(std::string_view name) {
  return Part(Field{val::Strand(name)});
}
Part Part::index(std::int64_t i) {
  return Part(Value{make_int_literal(i)});
}

namespace {

bool recurse_eq(const Part::Recurse& a, const Part::Recurse& b) noexcept {
  if (!(a.bound == b.bound)) return false;
  if (a.path.has_value() != b.path.has_value()) return false;
  if (a.path && !Idiom::eq(*a.path, *b.path)) return false;
  if (a.instruction.has_value() != b.instruction.has_value()) return false;
  return !a.instruction || RecurseInstruction::eq(*a.instruction, *b.instruction);
}

bool items_eq(const std::vector<DestructurePart>& a,
              const std::vector<DestructurePart>& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!DestructurePart::eq(a[i], b[i])) return false;
  }
  return true;
}

bool args_eq(const std::vector<ExprPtr>& a, const std::vector<ExprPtr>& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!expr_eq(a[i], b[i])) return false;
  }
  return true;
}

// Field first, then All, Flatten, Last, First, then the rest by position.
int rank(Part::Kind k) noexcept {
  switch (k) {
    case Part::Kind::Field:
      return 0;
    case Part::Kind::All:
      return 1;
    case Part::Kind::Flatten:
      return 2;
    case Part::Kind::Last:
      return 3;
    case Part::Kind::First:
      return 4;
    default:
      return static_cast<int>(k);
  }
}

}  // namespace

bool Part::eq(const Part& a, const Part& b) noexcept {
  if (a.v_.index() != b.v_.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.v_);
        if constexpr (std::is_same_v<T, Field>) {
          return x.name == y.name;
        } else if constexpr (std::is_same_v<T, Where>) {
          return expr_eq(x.cond, y.cond);
        } else if constexpr (std::is_same_v<T, Value> || std::is_same_v<T, Start>) {
          return expr_eq(x.expr, y.expr);
        } else if constexpr (std::is_same_v<T, Method>) {
          return x.name == y.name && args_eq(x.args, y.args);
        } else if constexpr (std::is_same_v<T, Lookup>) {
          return expr::Lookup::eq(*x.lookup, *y.lookup);
        } else if constexpr (std::is_same_v<T, Destructure>) {
          return items_eq(x.items, y.items);
        } else if constexpr (std::is_same_v<T, Recurse>) {
          return recurse_eq(x, y);
        } else {
          return true;
        }
      },
      a.v_);
}

std::weak_ordering Part::cmp(const Part& a, const Part& b) noexcept {
  const int ra = rank(a.kind());
  const int rb = rank(b.kind());
  if (ra != rb) return ra <=> rb;
  if (const auto* fa = a.get_if<Field>()) return fa->name <=> b.get_if<Field>()->name;
  if (const auto* ma = a.get_if<Method>()) {
    const auto* mb = b.get_if<Method>();
    if (const auto c = ma->name <=> mb->name; c != 0) return c;
    return ma->args.size() <=> mb->args.size();
  }
  return std::weak_ordering::equivalent;
}

const val::Number* Part::number_literal() const noexcept {
  const auto* v = get_if<Value>();
  return v == nullptr ? nullptr : v->expr->number_literal();
}

std::optional<std::uint64_t> Part::as_index() const noexcept {
  const val::Number* n = number_literal();
  if (n == nullptr) return std::nullopt;
  if (const auto* i = n->as_int()) return static_cast<std::uint64_t>(*i);
  if (const auto* f = n->as_float()) {
    if (std::isnan(*f) || *f < 1.0) return 0;
    if (*f >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(*f);
  }
  return n->as_decimal()->trunc().to_u64().value_or(0);
}

void Part::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, All>) {
          out += ".*";
        } else if constexpr (std::is_same_v<T, Flatten>) {
          out += "\u2026";
        } else if constexpr (std::is_same_v<T, Last>) {
          out += "[$]";
        } else if constexpr (std::is_same_v<T, First>) {
          out += "[0]";
        } else if constexpr (std::is_same_v<T, Field>) {
          out.push_back('.');
          val::write_escaped_ident(x.name.view(), out);
        } else if constexpr (std::is_same_v<T, Where>) {
          out += "[WHERE ";
          x.cond->fmt_sql(out, format);
          out.push_back(']');
        } else if constexpr (std::is_same_v<T, Lookup>) {
          x.lookup->fmt_sql(out, format);
        } else if constexpr (std::is_same_v<T, Value>) {
          out.push_back('[');
          x.expr->fmt_sql(out, format);
          out.push_back(']');
        } else if constexpr (std::is_same_v<T, Start>) {
          x.expr->fmt_sql(out, format);
        } else if constexpr (std::is_same_v<T, Method>) {
          out.push_back('.');
          val::write_escaped_ident(x.name.view(), out);
          out.push_back('(');
          for (std::size_t i = 0; i < x.args.size(); ++i) {
            if (i > 0) out += ", ";
            x.args[i]->fmt_sql_operand(out, format);
          }
          out.push_back(')');
        } else if constexpr (std::is_same_v<T, Destructure>) {
          fmt_sql_destructure(x.items, out, format);
        } else if constexpr (std::is_same_v<T, Optional>) {
          out += ".?";
        } else if constexpr (std::is_same_v<T, Recurse>) {
          out += ".{";
          x.bound.fmt_sql(out);
          if (x.instruction) x.instruction->fmt_sql(out, format);
          out.push_back('}');
          if (x.path) {
            out.push_back('(');
            for (const Part& p : x.path->parts) p.fmt_sql(out, format);
            out.push_back(')');
          }
        } else if constexpr (std::is_same_v<T, Doc>) {
          out.push_back('@');
        } else {
          out += ".@";
        }
      },
      v_);
}

std::string Part::to_sql() const {
  std::string out;
  fmt_sql(out);
  return out;
}

void Part::append_raw(std::string& out) const {
  if (const auto* start = get_if<Start>()) {
    if (const Idiom* idiom = start->expr->idiom()) {
      out += idiom->to_raw_string();
    } else if (const val::Strand* table = start->expr->table()) {
      out += table->view();
    } else {
      start->expr->fmt_sql(out);
    }
    return;
  }
  fmt_sql(out);
}

std::string Part::to_raw_string() const {
  std::string out;
  append_raw(out);
  return out;
}

}  // namespace mervik::expr
