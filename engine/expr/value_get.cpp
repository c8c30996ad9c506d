#include "engine/expr/value_get.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/expr/element_walk.hpp"
#include "engine/expr/extract_path.hpp"
#include "engine/expr/geometry_fields.hpp"
#include "engine/expr/lookup.hpp"
#include "engine/expr/recursion.hpp"
#include "engine/expr/slice.hpp"
#include "engine/expr/truthy.hpp"

namespace mervik::expr {
namespace {

using val::Value;
using Path = std::span<const Part>;
using Result = std::expected<Value, Error>;

// Nested reads recurse through `read` and the step of the value's kind (`array_or_set` and
// `map`, `object`); the less common steps stay out of line so that the frames repeated at every
// nesting level stay small.
class Reader {
 public:
  Reader(const PathEnv& env, std::uint32_t depth) : env_(env), depth_(depth) {}

  Result read(const Value& self, const CurrentDocument* doc, Path path) const;

 private:
  // A nested application: the same read one level deeper.
  Result get(const Value& self, const CurrentDocument* doc, Path path) const {
    return Reader(env_, depth_ + 1).read(self, doc, path);
  }

  [[gnu::noinline]] Result recurse(const Value& self, const CurrentDocument* doc, Path path) const;
  Result array_or_set(const Value& self, const std::vector<Value>& elems, bool is_set,
                      const CurrentDocument* doc, Path path) const;
  [[gnu::noinline]] Result object(const Value& self, const val::Object& obj,
                                  const CurrentDocument* doc, Path path) const;
  [[gnu::noinline]] Result geometry(const val::Geometry& g, const CurrentDocument* doc,
                                    Path path) const;
  [[gnu::noinline]] Result record_id(const Value& self, const val::RecordId& id,
                                     const CurrentDocument* doc, Path path) const;
  [[gnu::noinline]] Result other(const Value& self, const CurrentDocument* doc, Path path) const;

  // The rule of a `Value` part whose expression gave `index`, on the kinds that read it.
  [[gnu::noinline]] Result indexed(const Value& self, const Value& index,
                                   const CurrentDocument* doc, Path rest) const;
  [[gnu::noinline]] Result destructure(const Value& self, const Part::Destructure& d,
                                       const CurrentDocument* doc, Path rest) const;
  [[gnu::noinline]] Result index_step(const Value& self, const Part::Value& v,
                                      const CurrentDocument* doc, Path rest) const;
  [[gnu::noinline]] Result skip_to_method(const CurrentDocument* doc, Path rest) const;
  Result map(const std::vector<Value>& elems, bool is_set, const CurrentDocument* doc, Path whole,
             bool record_ids_get_whole, Path rest) const;
  [[gnu::noinline]] Result filter(const std::vector<Value>& elems, bool is_set, const Expr& cond,
                                  const CurrentDocument* doc, Path rest) const;
  [[gnu::noinline]] Result method(Value receiver, const Part::Method& m, const CurrentDocument* doc,
                                  Path rest, const val::Object* closures) const;
  [[gnu::noinline]] std::expected<std::vector<Value>, Error> arguments(
      const std::vector<ExprPtr>& args, const CurrentDocument* doc) const;
  Result compute(const Expr& e, const CurrentDocument* doc, const Value* parent = nullptr) const;
  [[gnu::noinline]] Result fetch(const val::RecordId& id, const CurrentDocument* doc) const;
  [[gnu::noinline]] Result fetch_and_apply(const val::RecordId& id, const CurrentDocument* doc,
                                           Path path) const;
  [[gnu::noinline]] Result fetch_and_index(const val::RecordId& id, const CurrentDocument* doc,
                                           const Value& index, Path rest) const;
  [[gnu::noinline]] Result lookup(const val::RecordId& id, const expr::Lookup& l,
                                  const CurrentDocument* doc, Path path) const;

  const PathEnv& env_;
  std::uint32_t depth_;
};

Result Reader::read(const Value& self, const CurrentDocument* doc, Path path) const {
  if (path.size() > env_.limits.max_computation_depth || depth_ > kMaxPathNesting) {
    return std::unexpected(Error::computation_depth_exceeded());
  }
  if (path.empty()) return self;
  const Part& p = path.front();
  if (p.is<Part::Recurse>()) return recurse(self, doc, path);
  if (p.is<Part::Doc>()) {
    const Value id = doc != nullptr && doc->id ? Value(*doc->id) : Value();
    return get(id, doc, path.subspan(1));
  }
  if (p.is<Part::RepeatRecurse>()) {
    return std::unexpected(Error(ErrorKind::UnsupportedRepeatRecurse));
  }
  if (const auto* a = self.get_if<val::Array>()) return array_or_set(self, *a, false, doc, path);
  if (const auto* s = self.get_if<val::VecSet>()) {
    return array_or_set(self, s->elements(), true, doc, path);
  }
  if (const auto* o = self.get_if<val::Object>()) return object(self, *o, doc, path);
  if (const auto* g = self.get_if<val::Geometry>()) return geometry(*g, doc, path);
  if (const auto* r = self.get_if<val::RecordId>()) return record_id(self, *r, doc, path);
  return other(self, doc, path);
}

Result Reader::compute(const Expr& e, const CurrentDocument* doc, const Value* parent) const {
  // A number literal evaluates to itself; taking it as written keeps plain indexes working
  // without the evaluator.
  if (const val::Number* n = e.number_literal()) return Value(*n);
  return env_.services.compute(e, doc, parent);
}

Result Reader::skip_to_method(const CurrentDocument* doc, Path rest) const {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i].is<Part::Method>()) return get(Value(), doc, rest.subspan(i));
  }
  return Value();
}

Result Reader::map(const std::vector<Value>& elems, bool is_set, const CurrentDocument* doc,
                   Path whole, bool record_ids_get_whole, Path rest) const {
  auto results = join_bounded(elems.size(), env_.limits.max_concurrent_tasks, [&](std::size_t i) {
    const Value& e = elems[i];
    return get(e, doc, record_ids_get_whole && e.is_record_id() ? whole : rest);
  });
  if (is_set) return set_from_results(std::move(results));
  if (!results) return std::unexpected(std::move(results.error()));
  return Value(std::move(*results));
}

Result Reader::filter(const std::vector<Value>& elems, bool is_set, const Expr& cond,
                      const CurrentDocument* doc, Path rest) const {
  // $parent is bound only when the condition asks for it.
  const Value* parent = doc != nullptr && cond.references_parent() ? doc->value.get() : nullptr;
  std::vector<Value> kept;
  for (const Value& e : elems) {
    const CurrentDocument element = CurrentDocument::from_value(e);
    auto r = compute(cond, &element, parent);
    if (!r) return std::unexpected(std::move(r.error()));
    if (is_truthy(*r)) kept.push_back(e);
  }
  const Value filtered =
      is_set ? Value(val::VecSet::from_values(std::move(kept))) : Value(std::move(kept));
  return get(filtered, doc, rest);
}

std::expected<std::vector<Value>, Error> Reader::arguments(const std::vector<ExprPtr>& args,
                                                           const CurrentDocument* doc) const {
  std::vector<Value> values;
  values.reserve(args.size());
  for (const auto& a : args) {
    auto v = compute(*a, doc);
    if (!v) return std::unexpected(std::move(v.error()));
    values.push_back(std::move(*v));
  }
  return values;
}

Result Reader::method(Value receiver, const Part::Method& m, const CurrentDocument* doc, Path rest,
                      const val::Object* closures) const {
  auto args = arguments(m.args, doc);
  if (!args) return std::unexpected(std::move(args.error()));
  std::vector<Value> kept_args;
  if (closures != nullptr) kept_args = *args;
  auto r = env_.services.run_method(std::move(receiver), m.name.view(), std::move(*args), doc);
  if (!r && closures != nullptr && r.error().kind() == ErrorKind::InvalidFunction) {
    // An object may carry a closure under the method's name.
    if (const Value* f = closures->get(m.name.view())) {
      if (const auto* c = f->get_if<val::Closure>())
        r = env_.services.invoke(*c, std::move(kept_args));
    }
  }
  if (!r) return std::unexpected(std::move(r.error()));
  return get(*r, doc, rest);
}

Result Reader::destructure(const Value& self, const Part::Destructure& d,
                           const CurrentDocument* doc, Path rest) const {
  // Entries are read with the object as their current document.
  const CurrentDocument as_doc = CurrentDocument::from_value(self);
  val::Object out;
  for (const auto& item : d.items) {
    const Idiom item_path = item.path();
    auto v = get(self, &as_doc, item_path.parts);
    if (!v) return std::unexpected(std::move(v.error()));
    out.insert(item.field(), std::move(*v));
  }
  return get(Value(std::move(out)), doc, rest);
}

Result Reader::index_step(const Value& self, const Part::Value& v, const CurrentDocument* doc,
                          Path rest) const {
  auto index = compute(*v.expr, doc);
  if (!index) return std::unexpected(std::move(index.error()));
  return indexed(self, *index, doc, rest);
}

Result Reader::indexed(const Value& self, const Value& index, const CurrentDocument* doc,
                       Path rest) const {
  if (const auto* o = self.get_if<val::Object>()) {
    if (const auto* s = index.get_if<val::Strand>()) {
      const Value* v = o->get(s->view());
      return v == nullptr ? Value() : get(*v, doc, rest);
    }
    if (const auto* r = index.get_if<val::RecordId>()) {
      const Value* v = o->get(r->to_sql());
      return v == nullptr ? Value() : get(*v, doc, rest);
    }
    if (const auto* n = index.get_if<val::Number>()) {
      const Value* v = o->get(n->to_sql());
      return get(v == nullptr ? Value() : *v, doc, rest);
    }
    return get(Value(), doc, rest);
  }
  const std::vector<Value>* elems = nullptr;
  const bool is_set = self.is_set();
  if (const auto* a = self.get_if<val::Array>()) elems = a;
  if (const auto* s = self.get_if<val::VecSet>()) elems = &s->elements();
  if (elems == nullptr) return skip_to_method(doc, rest);
  if (const auto* n = index.get_if<val::Number>()) {
    const auto pos = n->to_index();
    if (!pos || *pos >= elems->size()) return Value();
    return get((*elems)[*pos], doc, rest);
  }
  if (const auto* range = index.get_if<val::Range>()) {
    auto bounds = range_index_bounds(*range);
    if (!bounds) return std::unexpected(Error::coerce(std::move(bounds.error())));
    const auto slice = slice_by_bounds(*elems, bounds->first, bounds->second);
    const auto sliced = is_set ? slice_to_set(slice) : slice_to_array(slice);
    return get(sliced ? *sliced : Value(), doc, rest);
  }
  return get(Value(), doc, rest);
}

Result Reader::array_or_set(const Value& self, const std::vector<Value>& elems, bool is_set,
                            const CurrentDocument* doc, Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::All:
      return map(elems, is_set, doc, path, true, rest);
    case Part::Kind::Flatten:
      return map(elems, is_set, doc, path, false, rest);
    case Part::Kind::First:
      return get(elems.empty() ? Value() : elems.front(), doc, rest);
    case Part::Kind::Last:
      return get(elems.empty() ? Value() : elems.back(), doc, rest);
    case Part::Kind::Where:
      return filter(elems, is_set, *p.get_if<Part::Where>()->cond, doc, rest);
    case Part::Kind::Value:
      return index_step(self, *p.get_if<Part::Value>(), doc, rest);
    case Part::Kind::Method:
      return method(self, *p.get_if<Part::Method>(), doc, rest, nullptr);
    case Part::Kind::Optional:
      return get(self, doc, rest);
    default:
      // Field, Lookup, Start, Destructure: the whole path on every element.
      return map(elems, is_set, doc, path, false, path);
  }
}

Result Reader::object(const Value& self, const val::Object& obj, const CurrentDocument* doc,
                      Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::All:
    case Part::Kind::Optional:
      return get(self, doc, rest);
    case Part::Kind::Field: {
      const Value* v = obj.get(p.get_if<Part::Field>()->name.view());
      return get(v == nullptr ? Value() : *v, doc, rest);
    }
    case Part::Kind::Value:
      return index_step(self, *p.get_if<Part::Value>(), doc, rest);
    case Part::Kind::Lookup:
      if (const val::RecordId* id = val::object_record_id(obj)) return get(Value(*id), doc, path);
      return get(Value(), doc, rest);
    case Part::Kind::Method:
      return method(self, *p.get_if<Part::Method>(), doc, rest, &obj);
    case Part::Kind::Destructure:
      return destructure(self, *p.get_if<Part::Destructure>(), doc, rest);
    default:
      // Flatten, Last, First, Where, Start.
      return Value();
  }
}

Result Reader::geometry(const val::Geometry& g, const CurrentDocument* doc, Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  if (const auto* f = p.get_if<Part::Field>()) {
    const std::string_view name = f->name.view();
    std::optional<Value> v;
    if (name == "type") {
      v = Value::from_string(geometry_type_name(g));
    } else if (name == "coordinates") {
      v = geometry_coordinates(g);
    } else if (name == "geometries") {
      v = geometry_geometries(g);
    }
    if (!v) return Value();
    return get(*v, doc, rest);
  }
  if (const auto* m = p.get_if<Part::Method>()) return method(Value(g), *m, doc, rest, nullptr);
  if (p.is<Part::Destructure>()) return get(geometry_object(g), doc, path);
  if (p.is<Part::Optional>()) return get(Value(g), doc, rest);
  return Value();
}

Result Reader::fetch(const val::RecordId& id, const CurrentDocument* doc) const {
  // The document's own record: its current, possibly unsaved, value, without a read.
  if (doc != nullptr && doc->id && *doc->id == id) return *doc->value;
  auto rows = env_.services.select_record(id);
  if (!rows) return std::unexpected(std::move(rows.error()));
  static const Part kFirst{Part::First{}};
  Value first = extract_path(*rows, std::span<const Part>(&kFirst, 1));
  return first.is_object() ? std::move(first) : Value();
}

Result Reader::fetch_and_apply(const val::RecordId& id, const CurrentDocument* doc,
                               Path path) const {
  auto record = fetch(id, doc);
  if (!record) return record;
  return get(*record, nullptr, path);
}

Result Reader::fetch_and_index(const val::RecordId& id, const CurrentDocument* doc,
                               const Value& index, Path rest) const {
  // As reading the record along [index] + rest, with the index already computed: it is not
  // evaluated twice.
  auto record = fetch(id, doc);
  if (!record) return record;
  return Reader(env_, depth_ + 1).indexed(*record, index, nullptr, rest);
}

Result Reader::lookup(const val::RecordId& id, const expr::Lookup& l, const CurrentDocument* doc,
                      Path path) const {
  auto result = env_.services.select_lookup(id, l, doc);
  if (!result) return std::unexpected(std::move(result.error()));
  static const Part kAll{Part::All{}};
  Value rows = extract_path(*result, std::span<const Part>(&kAll, 1));
  if (l.only) {
    if (auto* a = rows.get_if<val::Array>()) {
      if (a->size() > 1) return std::unexpected(Error(ErrorKind::SingleOnlyOutput));
      rows = a->empty() ? Value() : Value(std::move(a->front()));
    }
  }
  const Path rest = path.subspan(1);
  if (rest.empty()) return rows;
  auto r = get(rows, doc, rest);
  if (!r) return r;
  // Chained lookups and filters after a lookup give one flat list.
  if (rest.front().is<Part::Where>() || rest.front().is<Part::Lookup>()) {
    return std::move(*r).flatten();
  }
  return r;
}

Result Reader::record_id(const Value& self, const val::RecordId& id, const CurrentDocument* doc,
                         Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::Field: {
      if (const auto* key = id.key.as_object()) {
        if (const Value* v = key->get(p.get_if<Part::Field>()->name.view())) {
          return get(*v, doc, rest);
        }
      }
      return fetch_and_apply(id, doc, path);
    }
    case Part::Kind::Value: {
      const auto* key_array = id.key.as_array();
      const auto* key_object = id.key.as_object();
      if (key_array == nullptr && key_object == nullptr) return fetch_and_apply(id, doc, path);
      auto index = compute(*p.get_if<Part::Value>()->expr, doc);
      if (!index) return std::unexpected(std::move(index.error()));
      if (key_array != nullptr) {
        if (const auto* n = index->get_if<val::Number>()) {
          const auto pos = n->to_index();
          if (!pos || *pos >= key_array->size()) return Value();
          return get((*key_array)[*pos], doc, rest);
        }
      } else if (const auto* s = index->get_if<val::Strand>()) {
        if (const Value* v = key_object->get(s->view())) return get(*v, doc, rest);
      }
      return fetch_and_index(id, doc, *index, rest);
    }
    case Part::Kind::Lookup:
      return lookup(id, *p.get_if<Part::Lookup>()->lookup, doc, path);
    case Part::Kind::Method:
      return method(self, *p.get_if<Part::Method>(), doc, rest, nullptr);
    case Part::Kind::Optional:
      return get(self, doc, rest);
    default:
      // All, Flatten, Last, First, Where, Start, Destructure: on the record.
      return fetch_and_apply(id, doc, path);
  }
}

Result Reader::other(const Value& self, const CurrentDocument* doc, Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::Flatten:
      return get(self, nullptr, rest);
    case Part::Kind::Method:
      return method(self, *p.get_if<Part::Method>(), doc, rest, nullptr);
    case Part::Kind::Optional:
      if (self.is_none()) return Value();
      return get(self, doc, rest);
    default:
      return skip_to_method(doc, rest);
  }
}

Result Reader::recurse(const Value& self, const CurrentDocument* doc, Path path) const {
  const auto& r = *path.front().get_if<Part::Recurse>();
  const Path rest = path.subspan(1);
  Path recursion = r.path ? Path(r.path->parts) : rest;
  std::vector<Part> following;
  if (r.path) following.assign(rest.begin(), rest.end());

  // The marker at top level cuts the recursion path; what follows it applies once, afterwards.
  std::optional<RecursionPlan> plan;
  std::size_t marker = recursion.size();
  for (std::size_t i = 0; i < recursion.size(); ++i) {
    if (recursion[i].is<Part::RepeatRecurse>()) {
      marker = i;
      break;
    }
  }
  std::size_t cut = recursion.size();
  if (marker < recursion.size()) {
    cut = marker;
  } else if (auto found = find_recursion_plan(recursion)) {
    if (r.instruction) {
      return std::unexpected(Error(ErrorKind::RecursionInstructionPlanConflict));
    }
    cut = found->index;
    plan.emplace(std::move(found->plan));
  }
  if (cut < recursion.size()) {
    following.insert(following.begin(), recursion.begin() + static_cast<std::ptrdiff_t>(cut) + 1,
                     recursion.end());
    recursion = recursion.first(cut);
  }

  RecursionArgs args;
  if (const auto* fixed = r.bound.as_fixed()) {
    args.min = fixed->count;
    args.max = fixed->count;
  } else {
    const auto* range = r.bound.as_range();
    args.min = range->min.value_or(1);
    args.max = range->max;
  }
  if (args.min == 0) {
    return std::unexpected(
        Error(ErrorKind::InvalidBound, {std::string("0"), std::string("at least 1")}));
  }
  const std::uint32_t limit = env_.limits.idiom_recursion_limit;
  if (args.max && *args.max > limit) {
    return std::unexpected(Error(ErrorKind::InvalidBound,
                                 {std::to_string(*args.max), std::to_string(limit) + " at most"}));
  }
  args.current = &self;
  args.path = recursion;
  args.plan = plan ? &*plan : nullptr;
  args.instruction = r.instruction ? &*r.instruction : nullptr;
  args.iterated = 0;
  auto v = run_recursion(env_, doc, args, depth_ + 1);
  if (!v || following.empty()) return v;
  return get(*v, doc, following);
}

}  // namespace

std::expected<Value, Error> get(const Value& value, const PathEnv& env, const CurrentDocument* doc,
                                std::span<const Part> path, std::uint32_t depth) {
  return Reader(env, depth).read(value, doc, path);
}

}  // namespace mervik::expr
