#include "engine/expr/destructure_part.hpp"

#include "engine/val/sql_text.hpp"

namespace mervik::expr {

DestructurePart::DestructurePart(All a) : v_(std::move(a)) {}
DestructurePart::DestructurePart(Field f) : v_(std::move(f)) {}
DestructurePart::DestructurePart(Aliased a) : v_(std::move(a)) {}
DestructurePart::DestructurePart(Destructure d) : v_(std::move(d)) {}
DestructurePart::DestructurePart(const DestructurePart& other) = default;
DestructurePart::DestructurePart(DestructurePart&& other) noexcept = default;
DestructurePart& DestructurePart::operator=(const DestructurePart& other) = default;
DestructurePart& DestructurePart::operator=(DestructurePart&& other) noexcept = default;
DestructurePart::~DestructurePart() = default;

const val::Strand& DestructurePart::field() const noexcept {
  return std::visit([](const auto& x) -> const val::Strand& { return x.name; }, v_);
}

Idiom DestructurePart::path() const {
  return std::visit(
      [](const auto& x) -> Idiom {
        using T = std::decay_t<decltype(x)>;
        std::vector<Part> parts;
        if constexpr (std::is_same_v<T, All>) {
          parts.emplace_back(Part::Field{x.name});
          parts.emplace_back(Part::All{});
        } else if constexpr (std::is_same_v<T, Field>) {
          parts.emplace_back(Part::Field{x.name});
        } else if constexpr (std::is_same_v<T, Aliased>) {
          return x.path;
        } else {
          parts.emplace_back(Part::Field{x.name});
          parts.emplace_back(Part::Destructure{x.items});
        }
        return Idiom(std::move(parts));
      },
      v_);
}

bool DestructurePart::eq(const DestructurePart& a, const DestructurePart& b) noexcept {
  if (a.v_.index() != b.v_.index() || a.field() != b.field()) return false;
  if (const auto* x = a.get_if<Aliased>()) return Idiom::eq(x->path, b.get_if<Aliased>()->path);
  if (const auto* x = a.get_if<Destructure>()) {
    const auto& y = b.get_if<Destructure>()->items;
    if (x->items.size() != y.size()) return false;
    for (std::size_t i = 0; i < y.size(); ++i) {
      if (!eq(x->items[i], y[i])) return false;
    }
  }
  return true;
}

void DestructurePart::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  val::write_escaped_ident(field().view(), out);
  if (get_if<All>() != nullptr) {
    out += ".*";
  } else if (const auto* a = get_if<Aliased>()) {
    out += ": ";
    a->path.fmt_sql(out, format);
  } else if (const auto* d = get_if<Destructure>()) {
    fmt_sql_destructure(d->items, out, format);
  }
}

void fmt_sql_destructure(const std::vector<DestructurePart>& items, std::string& out,
                         val::QueryTextFormat format) {
  if (format.pretty) {
    out += ".{";
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ",\n";
      items[i].fmt_sql(out, format.inner());
    }
    out.push_back('}');
    return;
  }
  out += ".{ ";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    items[i].fmt_sql(out, format);
  }
  out += " }";
}

}  // namespace mervik::expr
