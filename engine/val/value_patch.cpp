#include "engine/val/value_patch.hpp"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <span>
#include <utility>

#include "engine/val/patch_operation.hpp"
#include "engine/val/plain_text.hpp"
#include "engine/val/text_patch.hpp"

namespace mervik::val {
namespace {

using Segments = std::span<const Strand>;

std::unexpected<Error> invalid_patch(std::string message) {
  std::string debug = fmt::format("PatchError(\"{}\")", message);
  return std::unexpected(Error(ErrorKind::InvalidPatch,
                               {InnerError::text_only(std::move(message), std::move(debug))}));
}

std::optional<std::uint64_t> unsigned_index(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  std::uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> signed_index(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// The element a segment selects in an array of `size`: a position, "none" (a position beyond
// the array), or "every element" (the segment is no position).
struct ArrayStep {
  bool every = false;
  std::optional<std::size_t> index;
};

ArrayStep array_step(std::string_view segment, std::size_t size, bool signed_positions) {
  if (signed_positions) {
    const auto i = signed_index(segment);
    if (!i) return {true, std::nullopt};
    if (*i < 0 || static_cast<std::uint64_t>(*i) >= size) return {};
    return {false, static_cast<std::size_t>(*i)};
  }
  const auto u = unsigned_index(segment);
  if (!u) return {true, std::nullopt};
  if (*u >= size) return {};
  return {false, static_cast<std::size_t>(*u)};
}

// A copy of what the path addresses; NONE when nothing. A segment that applies to every
// element gathers the results into an array.
Value get_at(const Value& root, Segments path) {
  const Value* cur = &root;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string_view seg = path[i];
    if (const Object* o = cur->get_if<Object>()) {
      cur = o->get(seg);
      if (cur == nullptr) return Value();
    } else if (const Array* a = cur->get_if<Array>()) {
      const ArrayStep step = array_step(seg, a->size(), false);
      if (step.every) {
        Array out;
        out.reserve(a->size());
        for (const Value& e : *a) out.push_back(get_at(e, path.subspan(i)));
        return Value(std::move(out));
      }
      if (!step.index) return Value();
      cur = &(*a)[*step.index];
    } else {
      return Value();
    }
  }
  return cur->clone();
}

// The value the path leads to through objects and array positions only, or null.
Value* resolve(Value& root, Segments path) {
  Value* cur = &root;
  for (const Strand& seg : path) {
    if (Object* o = cur->get_if<Object>()) {
      cur = o->get(seg);
      if (cur == nullptr) return nullptr;
    } else if (Array* a = cur->get_if<Array>()) {
      const ArrayStep step = array_step(seg, a->size(), false);
      if (!step.index) return nullptr;
      cur = &(*a)[*step.index];
    } else {
      return nullptr;
    }
  }
  return cur;
}

// Writes `x` at the path; NONE and NULL on the way become objects.
void put_at(Value& root, Segments path, Value x) {
  Value* cur = &root;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (cur->is_nullish()) *cur = Value::empty_object();
    if (Object* o = cur->get_if<Object>()) {
      cur = &o->entry(path[i]).or_insert(Value::empty_object());
    } else if (Array* a = cur->get_if<Array>()) {
      const ArrayStep step = array_step(path[i], a->size(), false);
      if (step.every) {
        for (Value& e : *a) put_at(e, path.subspan(i), x.clone());
        return;
      }
      if (!step.index) return;
      cur = &(*a)[*step.index];
    } else {
      return;
    }
  }
  *cur = std::move(x);
}

// Deletes what the path addresses.
void cut_at(Value& root, Segments path, bool signed_positions) {
  Value* cur = &root;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const bool last = i + 1 == path.size();
    const std::string_view seg = path[i];
    if (Object* o = cur->get_if<Object>()) {
      if (last) {
        o->remove(seg);
        return;
      }
      cur = o->get(seg);
      if (cur == nullptr) return;
    } else if (Array* a = cur->get_if<Array>()) {
      const ArrayStep step = array_step(seg, a->size(), signed_positions);
      if (step.every) {
        for (Value& e : *a) cut_at(e, path.subspan(i), signed_positions);
        return;
      }
      if (!step.index) return;
      if (last) {
        a->erase(a->begin() + static_cast<std::ptrdiff_t>(*step.index));
        return;
      }
      cur = &(*a)[*step.index];
    } else {
      return;
    }
  }
}

// Runs `change` on the array at `parent`: in place when the path leads straight to it, else on
// a copy written back (a path through NONE, or fanning out over array elements).
template <typename F>
std::expected<bool, Error> with_parent_array(Value& root, Segments parent, F change) {
  if (Value* held = resolve(root, parent); held != nullptr) {
    if (Array* a = held->get_if<Array>()) {
      auto r = change(*a);
      if (!r) return std::unexpected(std::move(r.error()));
      return true;
    }
    return false;
  }
  Value copy = get_at(root, parent);
  Array* a = copy.get_if<Array>();
  if (a == nullptr) return false;
  auto r = change(*a);
  if (!r) return std::unexpected(std::move(r.error()));
  put_at(root, parent, std::move(copy));
  return true;
}

std::expected<void, Error> apply_add(Value& work, const PatchPath& path, Value v) {
  const Segments segs(path);
  if (!path.empty() && (path.back() == std::string_view("-") || unsigned_index(path.back()))) {
    const Segments parent = segs.first(segs.size() - 1);
    const std::string_view last = path.back();
    std::optional<Value> pending(std::move(v));
    auto done = with_parent_array(work, parent, [&](Array& a) -> std::expected<void, Error> {
      if (last == "-") {
        a.push_back(std::move(*pending));
        return {};
      }
      const std::uint64_t i = *unsigned_index(last);
      if (i > a.size()) {
        return invalid_patch(
            fmt::format("index {} is out of bounds for array of length {}", i, a.size()));
      }
      a.insert(a.begin() + static_cast<std::ptrdiff_t>(i), std::move(*pending));
      return {};
    });
    if (!done) return std::unexpected(std::move(done.error()));
    // Not an array: the segment names a member, written like any other path.
    if (!*done) put_at(work, segs, std::move(*pending));
    return {};
  }
  std::optional<Value> pending(std::move(v));
  auto done = with_parent_array(work, segs, [&](Array& a) -> std::expected<void, Error> {
    if (Array* items = pending->get_if<Array>()) {
      for (Value& e : *items) a.push_back(std::move(e));
    } else {
      a.push_back(std::move(*pending));
    }
    return {};
  });
  if (!done) return std::unexpected(std::move(done.error()));
  if (!*done) put_at(work, segs, std::move(*pending));
  return {};
}

std::expected<void, Error> apply(Value& work, Operation op) {
  using K = Operation::Kind;
  const Segments path(op.path);
  switch (op.kind) {
    case K::Add:
      return apply_add(work, op.path, std::move(op.value));
    case K::Remove:
      cut_at(work, path, true);
      return {};
    case K::Replace:
      put_at(work, path, std::move(op.value));
      return {};
    case K::Change: {
      const Strand* patch_text = op.value.get_if<Strand>();
      if (patch_text == nullptr) return {};
      const Value held = get_at(work, path);
      const Strand* text = held.get_if<Strand>();
      if (text == nullptr) return {};
      auto r = apply_text_patch(*patch_text, *text);
      if (!r) return invalid_patch(std::string(text_patch_error_name(r.error())));
      put_at(work, path, Value(Strand::from_string(std::move(*r))));
      return {};
    }
    case K::Copy:
      put_at(work, path, get_at(work, op.from));
      return {};
    case K::Move:
      put_at(work, path, get_at(work, op.from));
      cut_at(work, op.from, false);
      return {};
    case K::Test: {
      const Value got = get_at(work, path);
      if (got == op.value) return {};
      return std::unexpected(Error(ErrorKind::PatchTest, {op.value.to_sql(), got.to_sql()}));
    }
  }
  return {};
}

std::expected<Operation, Error> read_operation(Value& element) {
  Object* o = element.get_if<Object>();
  if (o == nullptr) return invalid_patch("Patch operations should be an array of objects");
  Value* op = o->get("op");
  if (op == nullptr) return invalid_patch("Key 'op' missing");
  const Strand* name = op->get_if<Strand>();
  if (name == nullptr) return invalid_patch("Key 'op' not a string");
  Value* path = o->get("path");
  if (path == nullptr) return invalid_patch("Key 'path' missing");
  static constexpr Operation::Kind kKinds[] = {Operation::Kind::Add,     Operation::Kind::Remove,
                                               Operation::Kind::Replace, Operation::Kind::Change,
                                               Operation::Kind::Copy,    Operation::Kind::Move,
                                               Operation::Kind::Test};
  std::optional<Operation::Kind> kind;
  for (Operation::Kind k : kKinds) {
    if (Operation::kind_name(k) == name->view()) kind = k;
  }
  if (!kind) return invalid_patch(fmt::format("Invalid operation '{}'", name->view()));
  Operation out;
  out.kind = *kind;
  out.path = parse_path_text(to_raw_string(*path));
  if (*kind == Operation::Kind::Copy || *kind == Operation::Kind::Move) {
    Value* from = o->get("from");
    if (from == nullptr) return invalid_patch("Key 'from' missing");
    out.from = parse_path_text(to_raw_string(*from));
    if (out.from.empty()) {
      return invalid_patch(fmt::format("'{}' operation requires a non-root 'from' pointer",
                                       Operation::kind_name(*kind)));
    }
  } else if (*kind != Operation::Kind::Remove) {
    Value* value = o->get("value");
    if (value == nullptr) return invalid_patch("Key 'value' missing");
    out.value = std::move(*value);
  }
  return out;
}

}  // namespace

std::expected<void, Error> patch(Value& target, Value operations) {
  Array* list = operations.get_if<Array>();
  if (list == nullptr) return invalid_patch("Patch operations should be an array of objects");
  std::vector<Operation> ops;
  ops.reserve(list->size());
  for (Value& element : *list) {
    auto op = read_operation(element);
    if (!op) return std::unexpected(std::move(op.error()));
    ops.push_back(std::move(*op));
  }
  Value work = target.clone();
  for (Operation& op : ops) {
    auto r = apply(work, std::move(op));
    if (!r) return r;
  }
  target = std::move(work);
  return {};
}

}  // namespace mervik::val
