#include "engine/expr/value_put.hpp"

#include <string>
#include <vector>

#include "engine/expr/lookup.hpp"

namespace mervik::expr {

void put(val::Value& root, std::span<const Part> path, val::Value x) {
  struct Place {
    val::Value* v;
    std::size_t i;  // the next part to apply
  };
  // Each place is reached by one walk only and writes below it never touch its ancestors'
  // containers, so the pointers held here stay valid.
  std::vector<Place> work{{&root, 0}};
  std::vector<val::Value*> targets;
  while (!work.empty()) {
    auto [v, i] = work.back();
    work.pop_back();
    while (true) {
      if (i == path.size()) {
        targets.push_back(v);
        break;
      }
      if (v->is_nullish()) *v = val::Value::empty_object();
      const Part& p = path[i];
      if (auto* a = v->get_if<val::Array>()) {
        if (p.is<Part::All>() || !(p.is<Part::First>() || p.is<Part::Last>() || p.as_index())) {
          // `All` goes on with the rest; any other part applies to every element, part included.
          const std::size_t next = p.is<Part::All>() ? i + 1 : i;
          for (auto it = a->rbegin(); it != a->rend(); ++it) work.push_back({&*it, next});
          break;
        }
        val::Value* e = nullptr;
        if (p.is<Part::First>()) {
          e = a->empty() ? nullptr : &a->front();
        } else if (p.is<Part::Last>()) {
          e = a->empty() ? nullptr : &a->back();
        } else if (const auto idx = p.as_index(); *idx < a->size()) {
          e = &(*a)[*idx];
        }
        if (e == nullptr) break;
        v = e;
        ++i;
        continue;
      }
      if (auto* o = v->get_if<val::Object>()) {
        if (p.is<Part::All>()) {
          for (auto it = o->entries().size(); it > 0; --it) {
            work.push_back({&o->at_index(it - 1).second, i + 1});
          }
          break;
        }
        std::string key;
        if (const auto* f = p.get_if<Part::Field>()) {
          key = f->name.view();
        } else if (const auto* l = p.get_if<Part::Lookup>()) {
          key = l->lookup->to_sql();
        } else if (const auto idx = p.as_index()) {
          key = std::to_string(*idx);
        } else {
          break;
        }
        v = &o->entry(val::Strand(key)).or_insert(val::Value::empty_object());
        ++i;
        continue;
      }
      break;
    }
  }
  if (targets.empty()) return;
  for (std::size_t t = 0; t + 1 < targets.size(); ++t) *targets[t] = x;
  *targets.back() = std::move(x);
}

}  // namespace mervik::expr
