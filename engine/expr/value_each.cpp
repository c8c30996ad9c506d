#include "engine/expr/value_each.hpp"

#include <optional>

namespace mervik::expr {

std::vector<Idiom> each(const val::Value& value, std::span<const Part> path) {
  struct Visit {
    const val::Value* v;
    std::size_t i;             // the next part to apply
    std::size_t built;         // the length of the built path above this visit
    std::optional<Part> step;  // the part this visit adds to the built path
  };
  std::vector<Idiom> result;
  std::vector<Part> built;
  std::vector<Visit> work;
  work.push_back({&value, 0, 0, std::nullopt});
  std::vector<Visit> children;
  while (!work.empty()) {
    Visit visit = std::move(work.back());
    work.pop_back();
    built.erase(built.begin() + static_cast<std::ptrdiff_t>(visit.built), built.end());
    if (visit.step) built.push_back(std::move(*visit.step));
    if (visit.i == path.size()) {
      result.emplace_back(built);
      continue;
    }
    const Part& p = path[visit.i];
    const std::size_t next = visit.i + 1;
    const std::size_t depth = built.size();
    children.clear();
    const std::vector<val::Value>* elems = nullptr;
    bool is_set = false;
    if (const auto* a = visit.v->get_if<val::Array>()) {
      elems = a;
    } else if (const auto* s = visit.v->get_if<val::VecSet>()) {
      elems = &s->elements();
      is_set = true;
    }
    if (elems != nullptr) {
      const auto n = elems->size();
      if (p.is<Part::Last>() || p.is<Part::First>()) {
        if (n > 0) {
          const std::size_t pos = p.is<Part::Last>() ? n - 1 : 0;
          Part step = is_set ? p : Part::index(static_cast<std::int64_t>(pos));
          children.push_back({&(*elems)[pos], next, depth, std::move(step)});
        }
      } else if (const auto idx = p.as_index(); idx && !p.is<Part::All>()) {
        if (*idx < n) children.push_back({&(*elems)[*idx], next, depth, p});
      } else {
        // `All`, and every part that is no position, visits each element.
        for (std::size_t k = 0; k < n; ++k) {
          children.push_back(
              {&(*elems)[k], next, depth, Part::index(static_cast<std::int64_t>(k))});
        }
      }
    } else if (const auto* o = visit.v->get_if<val::Object>()) {
      if (p.is<Part::All>()) {
        for (const auto& e : *o) children.push_back({&e.second, next, depth, Part::field(e.first)});
      } else if (const auto* f = p.get_if<Part::Field>()) {
        if (const val::Value* child = o->get(f->name.view())) {
          children.push_back({child, next, depth, p});
        }
      }
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back(std::move(*it));
  }
  return result;
}

}  // namespace mervik::expr
