#include "engine/expr/value_cut.hpp"

#include <string>
#include <vector>

namespace mervik::expr {

void cut(val::Value& root, std::span<const Part> path) {
  struct Place {
    val::Value* v;
    std::size_t i;
  };
  // A place is reached by one walk only, and removal happens only in the container a walk stands
  // on, never in one that holds pending places.
  std::vector<Place> work{{&root, 0}};
  while (!work.empty()) {
    auto [v, i] = work.back();
    work.pop_back();
    while (i < path.size()) {
      const Part& p = path[i];
      const bool last = i + 1 == path.size();
      if (auto* a = v->get_if<val::Array>()) {
        if (p.is<Part::Last>() || p.is<Part::First>() || p.as_index()) {
          std::size_t pos = 0;
          if (p.is<Part::Last>()) {
            pos = a->size() - 1;
          } else if (!p.is<Part::First>()) {
            pos = static_cast<std::size_t>(*p.as_index());
          }
          if (a->empty() || pos >= a->size()) break;
          if (last) {
            a->erase(a->begin() + static_cast<std::ptrdiff_t>(pos));
            break;
          }
          v = &(*a)[pos];
          ++i;
          continue;
        }
        if (p.is<Part::All>() && last) {
          a->clear();
          break;
        }
        const std::size_t next = p.is<Part::All>() ? i + 1 : i;
        for (auto it = a->rbegin(); it != a->rend(); ++it) work.push_back({&*it, next});
        break;
      }
      if (auto* o = v->get_if<val::Object>()) {
        if (p.is<Part::All>()) {
          if (last) {
            o->clear();
          } else {
            for (auto n = o->size(); n > 0; --n)
              work.push_back({&o->at_index(n - 1).second, i + 1});
          }
          break;
        }
        std::string key;
        if (const auto* f = p.get_if<Part::Field>()) {
          key = f->name.view();
        } else if (const auto idx = p.as_index()) {
          key = std::to_string(*idx);
        } else {
          break;
        }
        if (last) {
          o->remove(key);
          break;
        }
        val::Value* child = o->get(key);
        if (child == nullptr) break;
        v = child;
        ++i;
        continue;
      }
      break;
    }
  }
}

}  // namespace mervik::expr
