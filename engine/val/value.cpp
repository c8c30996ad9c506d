#include "engine/val/value.hpp"

#include <array>
#include <utility>

namespace mervik::val {

// Walks the child values of a value (elements, field values, record-id key elements, range
// bounds, closure captures) so that copying and destruction can run over an explicit work list.
class ValueWalk {
 public:
  // Calls f(child) for every direct child value, in a fixed order.
  template <typename V, typename F>
  static void for_each_child(V& v, F&& f) {
    auto& var = v.v_;
    switch (v.index()) {
      case Value::Index::Array:
        for (auto& e : std::get<Array>(var)) f(e);
        break;
      case Value::Index::Set:
        for (auto& e : std::get<VecSet>(var).elements_) f(e);
        break;
      case Value::Index::Object:
        for (auto& e : std::get<Object>(var)) f(e.second);
        break;
      case Value::Index::RecordId:
        for_each_key_child(std::get<RecordId>(var).key, f);
        break;
      case Value::Index::Range:
        if (auto* r = std::get<Box<Range>>(var).get()) {  // null only when moved from
          if (auto* s = r->start.value()) f(*s);
          if (auto* e = r->end.value()) f(*e);
        }
        break;
      case Value::Index::Closure:
        if (auto* c = std::get<Box<Closure>>(var).get()) {
          if (auto* e = c->as_expr()) {
            for (auto& cap : e->captures) f(cap.second);
          }
        }
        break;
      default:
        break;
    }
  }

  template <typename K, typename F>
  static void for_each_key_child(K& key, F&& f) {
    if (auto* a = key.as_array()) {
      for (auto& e : *a) f(e);
    } else if (auto* o = key.as_object()) {
      for (auto& e : *o) f(e.second);
    } else if (auto* r = key.as_range()) {
      if (auto* s = r->start.value()) for_each_key_child(*s, f);
      if (auto* e = r->end.value()) for_each_key_child(*e, f);
    }
  }

  // Whether any child value has children of its own (only then is the work list needed).
  static bool has_nested_children(const Value& v) {
    bool nested = false;
    for_each_child(v, [&nested](const Value& c) {
      if (!nested) {
        for_each_child(c, [&nested](const Value&) { nested = true; });
      }
    });
    return nested;
  }

  // Moves every child value into `out`, leaving the containers empty (children of record-id
  // keys and ranges are left in place as moved-from shells).
  static void take_children(Value& v, std::vector<Value>& out) {
    auto& var = v.v_;
    switch (v.index()) {
      case Value::Index::Array: {
        auto& a = std::get<Array>(var);
        for (auto& e : a) out.push_back(std::move(e));
        a.clear();
        break;
      }
      case Value::Index::Set: {
        auto& s = std::get<VecSet>(var).elements_;
        for (auto& e : s) out.push_back(std::move(e));
        s.clear();
        break;
      }
      case Value::Index::Object: {
        auto& o = std::get<Object>(var);
        for (auto& e : o) out.push_back(std::move(e.second));
        o.clear();
        break;
      }
      default:
        for_each_child(v, [&out](Value& c) { out.push_back(std::move(c)); });
        break;
    }
  }

  static void destroy_children(Value& v) {
    std::vector<Value> work;
    take_children(v, work);
    while (!work.empty()) {
      Value c = std::move(work.back());
      work.pop_back();
      take_children(c, work);
    }
  }

  // A copy of `v` whose child values are NONE placeholders, in the same places.
  static Value::Variant shallow(const Value& v) {
    const auto& var = v.v_;
    switch (v.index()) {
      case Value::Index::Array:
        return Array(std::get<Array>(var).size());
      case Value::Index::Set: {
        VecSet s;
        s.elements_.resize(std::get<VecSet>(var).size());
        return s;
      }
      case Value::Index::Object: {
        const auto& src = std::get<Object>(var);
        Object o;
        o.reserve(src.size());
        for (const auto& e : src) o.insert_at(o.size(), e.first, Value());
        return o;
      }
      case Value::Index::RecordId: {
        const auto& r = std::get<RecordId>(var);
        return RecordId{r.table, shallow_key(r.key)};
      }
      case Value::Index::Range: {
        const auto& r = *std::get<Box<Range>>(var);
        return Box<Range>(Range(shallow_bound(r.start), shallow_bound(r.end)));
      }
      case Value::Index::Closure: {
        const Closure& c = *std::get<Box<Closure>>(var);
        if (const auto* e = c.as_expr()) {
          Closure::Expr copy{e->args, e->returns, e->body, Object()};
          copy.captures.reserve(e->captures.size());
          for (const auto& cap : e->captures)
            copy.captures.insert_at(copy.captures.size(), cap.first, Value());
          return Box<Closure>(Closure(std::move(copy)));
        }
        return Box<Closure>(c);
      }
      default:
        return var;  // no children: an ordinary copy
    }
  }

  static Bound<Value> shallow_bound(const Bound<Value>& b) {
    switch (b.kind()) {
      case BoundKind::Included:
        return Bound<Value>::included(Value());
      case BoundKind::Excluded:
        return Bound<Value>::excluded(Value());
      default:
        return Bound<Value>::unbounded();
    }
  }

  static RecordIdKey shallow_key(const RecordIdKey& k) {
    if (const auto* a = k.as_array()) return RecordIdKey(Array(a->size()));
    if (const auto* o = k.as_object()) {
      Object copy;
      copy.reserve(o->size());
      for (const auto& e : *o) copy.insert_at(copy.size(), e.first, Value());
      return RecordIdKey(std::move(copy));
    }
    if (const auto* r = k.as_range()) {
      auto bound = [](const Bound<RecordIdKey>& b) {
        switch (b.kind()) {
          case BoundKind::Included:
            return Bound<RecordIdKey>::included(shallow_key(*b.value()));
          case BoundKind::Excluded:
            return Bound<RecordIdKey>::excluded(shallow_key(*b.value()));
          default:
            return Bound<RecordIdKey>::unbounded();
        }
      };
      return RecordIdKey(RecordIdKeyRange{bound(r->start), bound(r->end)});
    }
    return k;
  }

  static void deep_copy_into(Value& dst, const Value& src) {
    std::vector<std::pair<const Value*, Value*>> work;
    std::vector<const Value*> src_children;
    std::vector<Value*> dst_children;
    work.emplace_back(&src, &dst);
    while (!work.empty()) {
      auto [s, d] = work.back();
      work.pop_back();
      d->v_ = shallow(*s);
      src_children.clear();
      dst_children.clear();
      for_each_child(*s, [&](const Value& c) { src_children.push_back(&c); });
      for_each_child(*d, [&](Value& c) { dst_children.push_back(&c); });
      for (std::size_t i = 0; i < src_children.size(); ++i) {
        work.emplace_back(src_children[i], dst_children[i]);
      }
    }
  }

  static Value::Variant& var(Value& v) { return v.v_; }
};

Value::Value() noexcept : v_(None{}) {}
Value::Value(None) noexcept : v_(None{}) {}
Value::Value(Null) noexcept : v_(Null{}) {}
Value::Value(Number n) noexcept : v_(n) {}
Value::Value(Strand s) noexcept : v_(std::move(s)) {}
Value::Value(Duration d) noexcept : v_(d) {}
Value::Value(Datetime d) noexcept : v_(d) {}
Value::Value(Uuid u) noexcept : v_(u) {}
Value::Value(Array a) noexcept : v_(std::move(a)) {}
Value::Value(VecSet s) noexcept : v_(std::move(s)) {}
Value::Value(Object o) noexcept : v_(std::move(o)) {}
Value::Value(Geometry g) noexcept : v_(std::move(g)) {}
Value::Value(Bytes b) noexcept : v_(std::move(b)) {}
Value::Value(Table t) noexcept : v_(std::move(t)) {}
Value::Value(RecordId r) noexcept : v_(std::move(r)) {}
Value::Value(File f) noexcept : v_(std::move(f)) {}
Value::Value(Regex r) noexcept : v_(std::move(r)) {}
Value::Value(Range r) : v_(Box<Range>(std::move(r))) {}
Value::Value(Closure c) : v_(Box<Closure>(std::move(c))) {}

Value::Value(const Value& other) : v_(None{}) {
  if (ValueWalk::has_nested_children(other)) {
    ValueWalk::deep_copy_into(*this, other);
  } else {
    v_ = other.v_;
  }
}

Value::Value(Value&& other) noexcept : v_(std::move(other.v_)) {
  other.v_.emplace<None>();
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    v_ = std::move(copy.v_);
  }
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // `other` may live inside this value: take it out before the old contents go.
    Value taken(std::move(other));
    v_ = std::move(taken.v_);
  }
  return *this;
}

Value::~Value() {
  if (ValueWalk::has_nested_children(*this)) ValueWalk::destroy_children(*this);
}

std::string_view Value::kind_of() const noexcept {
  static constexpr std::array<std::string_view, kVariantCount> kNames = {
      "none",   "null",  "bool",  "number", "string",   "duration", "datetime",
      "uuid",   "array", "set",   "object", "geometry", "bytes",    "table",
      "record", "file",  "regex", "range",  "function"};
  if (const auto* n = get_if<Number>()) return n->kind_of();
  if (const auto* g = get_if<Geometry>()) return g->kind_name();
  return kNames[v_.index()];
}

Value Value::flatten() && {
  Array* a = get_if<Array>();
  if (a == nullptr) return std::move(*this);
  Array out;
  out.reserve(a->size());
  for (Value& e : *a) {
    if (Array* inner = e.get_if<Array>()) {
      for (Value& x : *inner) out.push_back(std::move(x));
    } else {
      out.push_back(std::move(e));
    }
  }
  return Value(std::move(out));
}

const RecordId* object_record_id(const Object& object) noexcept {
  const Value* id = object.get("id");
  return id ? id->get_if<RecordId>() : nullptr;
}

}  // namespace mervik::val
