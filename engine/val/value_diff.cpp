#include "engine/val/value_diff.hpp"

#include <algorithm>
#include <string>

#include "engine/val/text_patch.hpp"

namespace mervik::val {
namespace {

struct Differ {
  PatchPath path;
  std::vector<Operation> out;

  void emit(Operation::Kind kind, Value value) {
    out.push_back(Operation{kind, path, {}, std::move(value)});
  }
  void emit_at(Operation::Kind kind, Strand segment, Value value) {
    path.push_back(std::move(segment));
    emit(kind, std::move(value));
    path.pop_back();
  }

  bool addressable(const Object& o) const {
    return std::all_of(o.begin(), o.end(), [this](const Object::Entry& e) {
      const std::string_view k = e.first;
      return k.find('/') == std::string_view::npos && !(k.empty() && path.empty());
    });
  }

  void compare(const Value& a, const Value& b, std::size_t depth) {
    if (Value::eq(a, b)) return;
    if (depth >= kMaxDiffDepth) {
      emit(Operation::Kind::Replace, b.clone());
      return;
    }
    if (const Strand* sa = a.get_if<Strand>()) {
      if (const Strand* sb = b.get_if<Strand>()) {
        emit(Operation::Kind::Change, Value::from_string(make_text_patch(*sa, *sb)));
        return;
      }
    }
    if (const Array* aa = a.get_if<Array>()) {
      if (const Array* ab = b.get_if<Array>()) {
        compare_arrays(*aa, *ab, depth);
        return;
      }
    }
    if (const Object* oa = a.get_if<Object>()) {
      if (const Object* ob = b.get_if<Object>()) {
        if (addressable(*oa) && addressable(*ob)) {
          compare_objects(*oa, *ob, depth);
          return;
        }
      }
    }
    emit(Operation::Kind::Replace, b.clone());
  }

  void compare_arrays(const Array& a, const Array& b, std::size_t depth) {
    const std::size_t m = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < m; ++i) {
      path.push_back(Strand::from_fmt("", i));
      compare(a[i], b[i], depth + 1);
      path.pop_back();
    }
    for (std::size_t i = m; i < b.size(); ++i) {
      emit_at(Operation::Kind::Add, Strand::from_fmt("", i), b[i].clone());
    }
    // From the end down: each removal leaves the positions of the ones still to come in place.
    for (std::size_t i = a.size(); i > m; --i) {
      emit_at(Operation::Kind::Remove, Strand::from_fmt("", i - 1), Value());
    }
  }

  void compare_objects(const Object& a, const Object& b, std::size_t depth) {
    for (const auto& [key, value] : a) {
      if (!b.contains(key)) emit_at(Operation::Kind::Remove, key, Value());
    }
    for (const auto& [key, value] : b) {
      if (const Value* old = a.get(key)) {
        path.push_back(key);
        compare(*old, value, depth + 1);
        path.pop_back();
      } else {
        emit_at(Operation::Kind::Add, key, value.clone());
      }
    }
  }
};

}  // namespace

std::vector<Operation> diff(const Value& old_value, const Value& new_value) {
  Differ d;
  d.compare(old_value, new_value, 0);
  return std::move(d.out);
}

}  // namespace mervik::val
