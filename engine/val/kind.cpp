#include "engine/val/kind.hpp"

#include <bit>
#include <functional>

namespace mervik::val {
namespace {

std::size_t mix(std::size_t h, std::size_t v) noexcept {
  return h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
}

bool eq_opt_box(const std::optional<Box<Kind>>& a, const std::optional<Box<Kind>>& b) noexcept {
  if (a.has_value() != b.has_value()) return false;
  return !a || **a == **b;
}

}  // namespace

bool operator==(const KindLiteral& a, const KindLiteral& b) noexcept {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = *b.get_if<T>();
        if constexpr (std::is_same_v<T, KindLiteral::String>) {
          return x.text == y.text;
        } else if constexpr (std::is_same_v<T, KindLiteral::Float>) {
          return std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
        } else if constexpr (std::is_same_v<T, KindLiteral::Decimal>) {
          return x.value.same_representation(y.value);
        } else if constexpr (std::is_same_v<T, KindLiteral::Array>) {
          return x.kinds == y.kinds;
        } else if constexpr (std::is_same_v<T, KindLiteral::Object>) {
          return x.fields == y.fields;
        } else {
          return x.value == y.value;
        }
      },
      a.variant());
}

std::size_t KindLiteral::hash() const noexcept {
  std::size_t h = std::hash<std::size_t>{}(index());
  std::visit(
      [&h](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, String>) {
          h = mix(h, x.text.hash());
        } else if constexpr (std::is_same_v<T, Integer>) {
          h = mix(h, std::hash<std::int64_t>{}(x.value));
        } else if constexpr (std::is_same_v<T, Float>) {
          h = mix(h, std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x.value)));
        } else if constexpr (std::is_same_v<T, Decimal>) {
          const auto p = x.value.to_parts();
          h = mix(mix(mix(mix(h, p.flags), p.lo), p.mid), p.hi);
        } else if constexpr (std::is_same_v<T, Duration>) {
          h = mix(mix(h, x.value.secs), x.value.nanos);
        } else if constexpr (std::is_same_v<T, Array>) {
          for (const Kind& k : x.kinds) h = mix(h, k.hash());
        } else if constexpr (std::is_same_v<T, Object>) {
          for (const auto& [key, k] : x.fields) h = mix(mix(h, key.hash()), k.hash());
        } else {
          h = mix(h, x.value ? 1 : 0);
        }
      },
      v_);
  return h;
}

Kind Kind::set_of(Kind element, std::optional<std::uint64_t> size) {
  return Kind(Set{Box<Kind>(std::move(element)), size});
}

Kind Kind::array_of(Kind element, std::optional<std::uint64_t> size) {
  return Kind(Array{Box<Kind>(std::move(element)), size});
}

Kind Kind::literal(KindLiteral lit) {
  return Kind(Literal{Box<KindLiteral>(std::move(lit))});
}

bool operator==(const Kind& a, const Kind& b) noexcept {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = *b.get_if<T>();
        if constexpr (std::is_same_v<T, Kind::Table>) {
          return x.names == y.names;
        } else if constexpr (std::is_same_v<T, Kind::Record>) {
          return x.tables == y.tables;
        } else if constexpr (std::is_same_v<T, Kind::Geometry>) {
          return x.kinds == y.kinds;
        } else if constexpr (std::is_same_v<T, Kind::Either>) {
          return x.kinds == y.kinds;
        } else if constexpr (std::is_same_v<T, Kind::Set> || std::is_same_v<T, Kind::Array>) {
          return *x.element == *y.element && x.size == y.size;
        } else if constexpr (std::is_same_v<T, Kind::Function>) {
          return x.args == y.args && eq_opt_box(x.returns, y.returns);
        } else if constexpr (std::is_same_v<T, Kind::Literal>) {
          return *x.literal == *y.literal;
        } else if constexpr (std::is_same_v<T, Kind::File>) {
          return x.buckets == y.buckets;
        } else {
          return true;
        }
      },
      a.variant());
}

std::size_t Kind::hash() const noexcept {
  std::size_t h = std::hash<std::size_t>{}(index());
  std::visit(
      [&h](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Table>) {
          for (const Strand& s : x.names) h = mix(h, s.hash());
        } else if constexpr (std::is_same_v<T, Record>) {
          for (const Strand& s : x.tables) h = mix(h, s.hash());
        } else if constexpr (std::is_same_v<T, Geometry>) {
          for (GeometryKind g : x.kinds) h = mix(h, static_cast<std::size_t>(g));
        } else if constexpr (std::is_same_v<T, Either>) {
          for (const Kind& k : x.kinds) h = mix(h, k.hash());
        } else if constexpr (std::is_same_v<T, Set> || std::is_same_v<T, Array>) {
          h = mix(mix(h, x.element->hash()), x.size ? *x.size + 1 : 0);
        } else if constexpr (std::is_same_v<T, Function>) {
          if (x.args) {
            for (const Kind& k : *x.args) h = mix(h, k.hash());
          }
          h = mix(h, x.returns ? (*x.returns)->hash() : 7);
        } else if constexpr (std::is_same_v<T, Literal>) {
          h = mix(h, x.literal->hash());
        } else if constexpr (std::is_same_v<T, File>) {
          for (const Strand& s : x.buckets) h = mix(h, s.hash());
        }
      },
      v_);
  return h;
}

bool Kind::allows_none() const noexcept {
  if (is<Any>() || is<None>()) return true;
  if (const auto* e = get_if<Either>()) {
    for (const Kind& k : e->kinds) {
      if (k.allows_none()) return true;
    }
  }
  return false;
}

Kind Kind::either_with_none(Kind kind) {
  std::vector<Kind> members;
  members.emplace_back(None{});
  auto add = [&members](Kind k) {
    for (const Kind& m : members) {
      if (m == k) return;
    }
    members.push_back(std::move(k));
  };
  if (auto* e = kind.get_if<Either>()) {
    for (Kind& k : e->kinds) add(std::move(k));
  } else {
    add(std::move(kind));
  }
  if (members.size() == 1) return std::move(members.front());
  return Kind(Either{std::move(members)});
}

}  // namespace mervik::val
