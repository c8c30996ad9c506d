// Equality and the two orders of values, record-id keys, record ids and ranges.
// These recurse once per nesting level of the values compared.
#include <compare>

#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

template <typename T>
Ordering three_way(const T& a, const T& b) noexcept {
  return to_ordering(a <=> b);
}

Ordering by_size(std::size_t a, std::size_t b) noexcept {
  return a < b ? Ordering::Less : (a > b ? Ordering::Greater : Ordering::Equal);
}

std::weak_ordering to_weak(Ordering o) noexcept {
  switch (o) {
    case Ordering::Less:
      return std::weak_ordering::less;
    case Ordering::Greater:
      return std::weak_ordering::greater;
    default:
      return std::weak_ordering::equivalent;
  }
}

// Total selects the strict weak order (geometries NaN-last); otherwise the four-way order.
template <bool Total>
Ordering value_cmp(const Value& a, const Value& b) noexcept;

template <bool Total>
Ordering key_cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept;

template <bool Total>
Ordering array_cmp(const Array& a, const Array& b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Ordering o = value_cmp<Total>(a[i], b[i]);
    if (o != Ordering::Equal) return o;
  }
  return by_size(a.size(), b.size());
}

template <bool Total>
Ordering object_cmp(const Object& a, const Object& b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& [ka, va] = a.at_index(i);
    const auto& [kb, vb] = b.at_index(i);
    const Ordering k = three_way(ka, kb);
    if (k != Ordering::Equal) return k;
    const Ordering v = value_cmp<Total>(va, vb);
    if (v == Ordering::Less || v == Ordering::Greater) return v;
  }
  return by_size(a.size(), b.size());
}

// Bound order: Unbounded < Included < Excluded, then the bound values by `cmp_values`.
template <typename T, typename F>
Ordering bound_cmp(const Bound<T>& a, const Bound<T>& b, F&& cmp_values) noexcept {
  const int ra = bound_kind_rank(a.kind());
  const int rb = bound_kind_rank(b.kind());
  if (ra != rb) return ra < rb ? Ordering::Less : Ordering::Greater;
  if (a.is_unbounded()) return Ordering::Equal;
  return cmp_values(*a.value(), *b.value());
}

template <bool Total>
Ordering range_cmp(const Range& a, const Range& b) noexcept {
  const auto values = [](const Value& x, const Value& y) {
    const Ordering o = value_cmp<Total>(x, y);
    return o == Ordering::Incomparable ? Ordering::Equal : o;
  };
  const Ordering s = bound_cmp(a.start, b.start, values);
  if (s != Ordering::Equal) return s;
  return bound_cmp(a.end, b.end, values);
}

template <bool Total>
Ordering key_cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept {
  if (a.index() != b.index()) return a.index() < b.index() ? Ordering::Less : Ordering::Greater;
  switch (a.index()) {
    case RecordIdKey::kNumber:
      return three_way(*a.as_number(), *b.as_number());
    case RecordIdKey::kString:
      return three_way(*a.as_string(), *b.as_string());
    case RecordIdKey::kUuid:
      return three_way(*a.as_uuid(), *b.as_uuid());
    case RecordIdKey::kArray:
      return array_cmp<Total>(*a.as_array(), *b.as_array());
    case RecordIdKey::kObject:
      return object_cmp<Total>(*a.as_object(), *b.as_object());
    default: {
      const auto keys = [](const RecordIdKey& x, const RecordIdKey& y) {
        return key_cmp<Total>(x, y);
      };
      const RecordIdKeyRange& ra = *a.as_range();
      const RecordIdKeyRange& rb = *b.as_range();
      const Ordering s = bound_cmp(ra.start, rb.start, keys);
      if (s != Ordering::Equal) return s;
      return bound_cmp(ra.end, rb.end, keys);
    }
  }
}

// Compares two values of the same kind that hold no child values.
template <bool Total>
Ordering leaf_cmp(const Value& a, const Value& b) noexcept {
  using I = Value::Index;
  switch (a.index()) {
    case I::Bool:
      return three_way(*a.get_if<bool>(), *b.get_if<bool>());
    case I::Number:
      return to_ordering(Number::cmp(*a.get_if<Number>(), *b.get_if<Number>()));
    case I::String:
      return three_way(*a.get_if<Strand>(), *b.get_if<Strand>());
    case I::Duration:
      return three_way(*a.get_if<Duration>(), *b.get_if<Duration>());
    case I::Datetime:
      return three_way(*a.get_if<Datetime>(), *b.get_if<Datetime>());
    case I::Uuid:
      return three_way(*a.get_if<Uuid>(), *b.get_if<Uuid>());
    case I::Geometry:
      if constexpr (Total) {
        return to_ordering(Geometry::total_cmp(*a.get_if<Geometry>(), *b.get_if<Geometry>()));
      } else {
        return Geometry::cmp(*a.get_if<Geometry>(), *b.get_if<Geometry>());
      }
    case I::Bytes:
      return three_way(*a.get_if<Bytes>(), *b.get_if<Bytes>());
    case I::Table:
      return three_way(*a.get_if<Table>(), *b.get_if<Table>());
    case I::File:
      return three_way(*a.get_if<File>(), *b.get_if<File>());
    case I::Regex:
      return three_way(*a.get_if<Regex>(), *b.get_if<Regex>());
    default:
      return Ordering::Equal;  // None, Null, Closure
  }
}

// The value order, run over an explicit stack of frames so that nesting depth costs heap, not
// stack. Each frame walks one pair of containers lexicographically; a child pair that is itself
// a pair of containers pushes a frame, whose answer the parent then weighs by its rule.
template <bool Total>
class Comparer {
 public:
  Ordering run(const Value& a, const Value& b) {
    std::optional<Ordering> r = expand(a, b, true);
    if (r) return *r;
    while (true) {
      Frame& f = stack_.back();
      Ordering result = Ordering::Equal;
      bool decided = false;
      bool pushed = false;
      while (!decided && !pushed) {
        Step s = next_step(f);
        if (s.done) {
          result = s.fixed;
          decided = true;
        } else if (s.a == nullptr) {
          if (s.fixed != Ordering::Equal) {
            result = s.fixed;
            decided = true;
          }
        } else {
          std::optional<Ordering> o = expand(*s.a, *s.b, s.propagate);
          if (!o) {
            pushed = true;  // `f` may dangle now; the new frame runs first
          } else if (decides(*o, s.propagate)) {
            result = *o;
            decided = true;
          }
        }
      }
      if (pushed) continue;
      // The frame is answered: hand the answer to the enclosing frames.
      bool propagate = stack_.back().propagate;
      stack_.pop_back();
      while (true) {
        if (stack_.empty()) return result;
        if (!decides(result, propagate)) break;  // the parent goes on with its next step
        propagate = stack_.back().propagate;
        stack_.pop_back();
      }
    }
  }

 private:
  enum class Type : std::uint8_t { Array, Set, Object, Range };
  struct Frame {
    Type type;
    bool propagate;  // whether the parent stops at an Incomparable answer of this frame
    const void* a;
    const void* b;
    std::size_t i = 0;      // element or entry index, or the range phase
    bool at_value = false;  // objects: the entry's key is done, its value is next
  };
  struct Step {
    bool done = false;         // the frame is exhausted; `fixed` is its answer
    const Value* a = nullptr;  // a child pair to compare, or null for a fixed answer
    const Value* b = nullptr;
    bool propagate = true;
    Ordering fixed = Ordering::Equal;
  };

  // Arrays stop at an Incomparable pair; sets, object values and range values move past it.
  static bool decides(Ordering o, bool propagate) noexcept {
    return propagate ? o != Ordering::Equal : (o == Ordering::Less || o == Ordering::Greater);
  }

  std::optional<Ordering> push(Type t, bool propagate, const void* a, const void* b) {
    stack_.push_back(Frame{t, propagate, a, b});
    return std::nullopt;
  }

  std::optional<Ordering> expand(const Value& a, const Value& b, bool propagate) {
    if (a.index() != b.index()) return a.index() < b.index() ? Ordering::Less : Ordering::Greater;
    using I = Value::Index;
    switch (a.index()) {
      case I::Array:
        return push(Type::Array, propagate, a.get_if<Array>(), b.get_if<Array>());
      case I::Set:
        return push(Type::Set, propagate, &a.get_if<VecSet>()->elements(),
                    &b.get_if<VecSet>()->elements());
      case I::Object:
        return push(Type::Object, propagate, a.get_if<Object>(), b.get_if<Object>());
      case I::Range:
        return push(Type::Range, propagate, a.get_if<Range>(), b.get_if<Range>());
      case I::RecordId: {
        const RecordId& ra = *a.get_if<RecordId>();
        const RecordId& rb = *b.get_if<RecordId>();
        const Ordering t = three_way(ra.table, rb.table);
        if (t != Ordering::Equal) return t;
        if (ra.key.index() == rb.key.index()) {
          if (const Array* x = ra.key.as_array())
            return push(Type::Array, propagate, x, rb.key.as_array());
          if (const Object* x = ra.key.as_object())
            return push(Type::Object, propagate, x, rb.key.as_object());
        }
        return key_cmp<Total>(ra.key, rb.key);
      }
      default:
        return leaf_cmp<Total>(a, b);
    }
  }

  static Step fixed(Ordering o) { return Step{false, nullptr, nullptr, true, o}; }
  static Step done(Ordering o) { return Step{true, nullptr, nullptr, true, o}; }
  static Step pair(const Value& a, const Value& b, bool propagate) {
    return Step{false, &a, &b, propagate, Ordering::Equal};
  }

  static Step next_step(Frame& f) {
    switch (f.type) {
      case Type::Array:
      case Type::Set: {
        const auto& a = *static_cast<const std::vector<Value>*>(f.a);
        const auto& b = *static_cast<const std::vector<Value>*>(f.b);
        if (f.i < a.size() && f.i < b.size()) {
          const std::size_t i = f.i++;
          return pair(a[i], b[i], f.type == Type::Array);
        }
        return done(by_size(a.size(), b.size()));
      }
      case Type::Object: {
        const Object& a = *static_cast<const Object*>(f.a);
        const Object& b = *static_cast<const Object*>(f.b);
        if (f.i < a.size() && f.i < b.size()) {
          if (!f.at_value) {
            f.at_value = true;
            return fixed(three_way(a.at_index(f.i).first, b.at_index(f.i).first));
          }
          f.at_value = false;
          const std::size_t i = f.i++;
          return pair(a.at_index(i).second, b.at_index(i).second, false);
        }
        return done(by_size(a.size(), b.size()));
      }
      case Type::Range: {
        const Range& a = *static_cast<const Range*>(f.a);
        const Range& b = *static_cast<const Range*>(f.b);
        const std::size_t phase = f.i++;
        const Bound<Value>& x = phase < 2 ? a.start : a.end;
        const Bound<Value>& y = phase < 2 ? b.start : b.end;
        if (phase == 0 || phase == 2) {
          const int rx = bound_kind_rank(x.kind());
          const int ry = bound_kind_rank(y.kind());
          return fixed(rx < ry ? Ordering::Less : (rx > ry ? Ordering::Greater : Ordering::Equal));
        }
        if (phase == 1 || phase == 3) {
          if (x.is_unbounded()) return fixed(Ordering::Equal);
          return pair(*x.value(), *y.value(), false);
        }
        return done(Ordering::Equal);
      }
    }
    return done(Ordering::Equal);
  }

  std::vector<Frame> stack_;
};

template <bool Total>
Ordering value_cmp(const Value& a, const Value& b) noexcept {
  return Comparer<Total>().run(a, b);
}

bool array_eq(const Array& a, const Array& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Value::eq(a[i], b[i])) return false;
  }
  return true;
}

bool object_eq(const Object& a, const Object& b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& [ka, va] = a.at_index(i);
    const auto& [kb, vb] = b.at_index(i);
    if (ka != kb || !Value::eq(va, vb)) return false;
  }
  return true;
}

template <typename T, typename F>
bool bound_eq(const Bound<T>& a, const Bound<T>& b, F&& eq) noexcept {
  if (a.kind() != b.kind()) return false;
  return a.is_unbounded() || eq(*a.value(), *b.value());
}

}  // namespace

namespace {

using Pairs = std::vector<std::pair<const Value*, const Value*>>;

template <typename Seq>
bool push_elements(const Seq& a, const Seq& b, Pairs& work) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) work.emplace_back(&a[i], &b[i]);
  return true;
}

bool push_entries(const Object& a, const Object& b, Pairs& work) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& [ka, va] = a.at_index(i);
    const auto& [kb, vb] = b.at_index(i);
    if (ka != kb) return false;
    work.emplace_back(&va, &vb);
  }
  return true;
}

// Compares what `a` and `b` hold themselves and queues their child pairs.
bool shallow_eq(const Value& a, const Value& b, Pairs& work) {
  if (a.index() != b.index()) return false;
  using I = Value::Index;
  switch (a.index()) {
    case I::None:
    case I::Null:
      return true;
    case I::Bool:
      return *a.get_if<bool>() == *b.get_if<bool>();
    case I::Number:
      return Number::eq(*a.get_if<Number>(), *b.get_if<Number>());
    case I::String:
      return *a.get_if<Strand>() == *b.get_if<Strand>();
    case I::Duration:
      return *a.get_if<Duration>() == *b.get_if<Duration>();
    case I::Datetime:
      return *a.get_if<Datetime>() == *b.get_if<Datetime>();
    case I::Uuid:
      return *a.get_if<Uuid>() == *b.get_if<Uuid>();
    case I::Array:
      return push_elements(*a.get_if<Array>(), *b.get_if<Array>(), work);
    case I::Set:
      return push_elements(*a.get_if<VecSet>(), *b.get_if<VecSet>(), work);
    case I::Object:
      return push_entries(*a.get_if<Object>(), *b.get_if<Object>(), work);
    case I::Geometry:
      return Geometry::eq(*a.get_if<Geometry>(), *b.get_if<Geometry>());
    case I::Bytes:
      return *a.get_if<Bytes>() == *b.get_if<Bytes>();
    case I::Table:
      return *a.get_if<Table>() == *b.get_if<Table>();
    case I::RecordId: {
      const RecordId& ra = *a.get_if<RecordId>();
      const RecordId& rb = *b.get_if<RecordId>();
      if (ra.table != rb.table || ra.key.index() != rb.key.index()) return false;
      if (const Array* x = ra.key.as_array()) return push_elements(*x, *rb.key.as_array(), work);
      if (const Object* x = ra.key.as_object()) return push_entries(*x, *rb.key.as_object(), work);
      return RecordIdKey::eq(ra.key, rb.key);
    }
    case I::File:
      return *a.get_if<File>() == *b.get_if<File>();
    case I::Regex:
      return *a.get_if<Regex>() == *b.get_if<Regex>();
    case I::Range: {
      const Range& ra = *a.get_if<Range>();
      const Range& rb = *b.get_if<Range>();
      if (ra.start.kind() != rb.start.kind() || ra.end.kind() != rb.end.kind()) return false;
      if (!ra.start.is_unbounded()) work.emplace_back(ra.start.value(), rb.start.value());
      if (!ra.end.is_unbounded()) work.emplace_back(ra.end.value(), rb.end.value());
      return true;
    }
    case I::Closure:
      return Closure::eq(*a.get_if<Closure>(), *b.get_if<Closure>());
  }
  return false;
}

}  // namespace

// Equality is a conjunction over all child pairs, so one work list suffices (no recursion).
bool Value::eq(const Value& a, const Value& b) noexcept {
  Pairs work;
  const Value* x = &a;
  const Value* y = &b;
  while (true) {
    if (!shallow_eq(*x, *y, work)) return false;
    if (work.empty()) return true;
    std::tie(x, y) = work.back();
    work.pop_back();
  }
}

Ordering Value::cmp(const Value& a, const Value& b) noexcept {
  return value_cmp<false>(a, b);
}

std::weak_ordering Value::total_cmp(const Value& a, const Value& b) noexcept {
  return to_weak(value_cmp<true>(a, b));
}

bool RecordIdKey::eq(const RecordIdKey& a, const RecordIdKey& b) noexcept {
  if (a.index() != b.index()) return false;
  switch (a.index()) {
    case kNumber:
      return *a.as_number() == *b.as_number();
    case kString:
      return *a.as_string() == *b.as_string();
    case kUuid:
      return *a.as_uuid() == *b.as_uuid();
    case kArray:
      return array_eq(*a.as_array(), *b.as_array());
    case kObject:
      return object_eq(*a.as_object(), *b.as_object());
    default: {
      const auto keys = [](const RecordIdKey& x, const RecordIdKey& y) {
        return RecordIdKey::eq(x, y);
      };
      return bound_eq(a.as_range()->start, b.as_range()->start, keys) &&
             bound_eq(a.as_range()->end, b.as_range()->end, keys);
    }
  }
}

Ordering RecordIdKey::cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept {
  return key_cmp<false>(a, b);
}

std::weak_ordering RecordIdKey::total_cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept {
  return to_weak(key_cmp<true>(a, b));
}

Ordering RecordId::cmp(const RecordId& a, const RecordId& b) noexcept {
  const Ordering t = three_way(a.table, b.table);
  return t != Ordering::Equal ? t : key_cmp<false>(a.key, b.key);
}

std::weak_ordering RecordId::total_cmp(const RecordId& a, const RecordId& b) noexcept {
  const Ordering t = three_way(a.table, b.table);
  return to_weak(t != Ordering::Equal ? t : key_cmp<true>(a.key, b.key));
}

bool Range::eq(const Range& a, const Range& b) noexcept {
  const auto values = [](const Value& x, const Value& y) { return Value::eq(x, y); };
  return bound_eq(a.start, b.start, values) && bound_eq(a.end, b.end, values);
}

Ordering Range::cmp(const Range& a, const Range& b) noexcept {
  return range_cmp<false>(a, b);
}

std::weak_ordering Range::total_cmp(const Range& a, const Range& b) noexcept {
  return to_weak(range_cmp<true>(a, b));
}

}  // namespace mervik::val
