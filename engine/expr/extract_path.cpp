#include "engine/expr/extract_path.hpp"

#include <string>
#include <vector>

namespace mervik::expr {
namespace {

using val::Value;

// A fan-out under way: the children of one array, set or object, each walked along the path from
// `path_index`, their results gathered in order.
struct Frame {
  std::vector<const Value*> children;
  std::size_t next = 0;
  std::size_t path_index = 0;
  bool to_set = false;
  std::vector<Value> results;
};

class Extractor {
 public:
  explicit Extractor(std::span<const Part> path) : path_(path) {}

  Value run(const Value& root) {
    std::optional<Value> r = descend(&root, 0);
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (r) {
        f.results.push_back(std::move(*r));
        r.reset();
      }
      if (f.next < f.children.size()) {
        const Value* child = f.children[f.next++];
        r = descend(child, f.path_index);  // may push a frame: `f` is not used after this
        continue;
      }
      Value done = f.to_set ? Value(val::VecSet::from_values(std::move(f.results)))
                            : Value(val::Array(std::move(f.results)));
      stack_.pop_back();
      r = std::move(done);
    }
    return std::move(*r);
  }

 private:
  // Walks single-valued steps from `v` along the path from `i`; gives the result, or nothing
  // after pushing a frame for a fan-out.
  std::optional<Value> descend(const Value* v, std::size_t i) {
    while (i < path_.size()) {
      const Part& p = path_[i];
      if (const auto* a = v->get_if<val::Array>()) {
        const Value* next = element(*a, p);
        if (next == nullptr && !fans_out(p)) return Value();
        if (next == nullptr) {
          push(*a, p.is<Part::All>() ? i + 1 : i, false);
          return std::nullopt;
        }
        v = next;
      } else if (const auto* s = v->get_if<val::VecSet>()) {
        const Value* next = element(s->elements(), p);
        if (next == nullptr && !fans_out(p)) return Value();
        if (next == nullptr) {
          push(s->elements(), p.is<Part::All>() ? i + 1 : i, true);
          return std::nullopt;
        }
        v = next;
      } else if (const auto* o = v->get_if<val::Object>()) {
        if (p.is<Part::All>()) {
          Frame f;
          f.children.reserve(o->size());
          for (const auto& e : *o) f.children.push_back(&e.second);
          f.path_index = i + 1;
          f.results.reserve(o->size());
          stack_.push_back(std::move(f));
          return std::nullopt;
        }
        const Value* next = nullptr;
        if (const auto* field = p.get_if<Part::Field>()) {
          next = o->get(field->name.view());
        } else if (const auto idx = p.as_index()) {
          next = o->get(std::to_string(*idx));
        }
        if (next == nullptr) return Value();
        v = next;
      } else {
        return Value();
      }
      ++i;
    }
    return *v;
  }

  // The one element `p` selects, or null (nothing selected, or a fan-out).
  static const Value* element(const std::vector<Value>& elems, const Part& p) {
    if (p.is<Part::First>()) return elems.empty() ? nullptr : &elems.front();
    if (p.is<Part::Last>()) return elems.empty() ? nullptr : &elems.back();
    if (const auto idx = p.as_index()) return *idx < elems.size() ? &elems[*idx] : nullptr;
    return nullptr;
  }

  // Whether `p` on an array or set applies to every element rather than selecting one.
  static bool fans_out(const Part& p) {
    return !p.is<Part::First>() && !p.is<Part::Last>() && !p.as_index().has_value();
  }

  void push(const std::vector<Value>& elems, std::size_t path_index, bool to_set) {
    Frame f;
    f.children.reserve(elems.size());
    for (const Value& e : elems) f.children.push_back(&e);
    f.path_index = path_index;
    f.to_set = to_set;
    f.results.reserve(elems.size());
    stack_.push_back(std::move(f));
  }

  std::span<const Part> path_;
  std::vector<Frame> stack_;
};

}  // namespace

Value extract_path(const Value& value, std::span<const Part> path) {
  return Extractor(path).run(value);
}

}  // namespace mervik::expr
