#include "engine/expr/idiom.hpp"

#include <algorithm>

#include "engine/val/sql_text.hpp"

namespace mervik::expr {

Idiom::Idiom() = default;
Idiom::Idiom(std::vector<Part> p) : parts(std::move(p)) {}
Idiom::Idiom(const Idiom& other) = default;
Idiom::Idiom(Idiom&& other) noexcept = default;
Idiom& Idiom::operator=(const Idiom& other) = default;
Idiom& Idiom::operator=(Idiom&& other) noexcept = default;
Idiom::~Idiom() = default;

std::span<const Part> Idiom::view() const noexcept {
  return parts;
}
std::size_t Idiom::size() const noexcept {
  return parts.size();
}
bool Idiom::empty() const noexcept {
  return parts.empty();
}

bool parts_eq(std::span<const Part> a, std::span<const Part> b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Part::eq(a[i], b[i])) return false;
  }
  return true;
}

bool Idiom::eq(const Idiom& a, const Idiom& b) noexcept {
  return parts_eq(a.parts, b.parts);
}

std::weak_ordering Idiom::cmp(const Idiom& a, const Idiom& b) noexcept {
  const std::size_t n = std::min(a.parts.size(), b.parts.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = Part::cmp(a.parts[i], b.parts[i]);
    if (c != 0) return c;
  }
  return a.parts.size() <=> b.parts.size();
}

std::string Idiom::to_raw_string() const {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto* field = parts[i].get_if<Part::Field>();
    if (i == 0 && field != nullptr) {
      val::write_escaped_ident(field->name.view(), out);
    } else {
      parts[i].append_raw(out);
    }
  }
  return out;
}

void Idiom::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (i == 0) {
      if (const auto* field = p.get_if<Part::Field>()) {
        val::write_escaped_table_name(field->name.view(), out);
        continue;
      }
      if (const auto* start = p.get_if<Part::Start>()) {
        if (start->expr->parenthesised_at_idiom_start()) {
          out.push_back('(');
          start->expr->fmt_sql(out, format);
          out.push_back(')');
        } else {
          start->expr->fmt_sql(out, format);
        }
        continue;
      }
    }
    p.fmt_sql(out, format);
  }
}

std::string Idiom::to_sql() const {
  std::string out;
  fmt_sql(out);
  return out;
}

}  // namespace mervik::expr
