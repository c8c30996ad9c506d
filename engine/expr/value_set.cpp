#include "engine/expr/value_set.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/expr/current_document.hpp"
#include "engine/expr/element_walk.hpp"
#include "engine/expr/lookup.hpp"
#include "engine/expr/slice.hpp"
#include "engine/expr/truthy.hpp"

namespace mervik::expr {
namespace {

using val::Value;
using Path = std::span<const Part>;
using Status = std::expected<void, Error>;

class Writer {
 public:
  Writer(const PathEnv& env, std::uint32_t depth) : env_(env), depth_(depth) {}

  Status write(Value& place, Path path, Value x) const;

 private:
  Status nested(Value& place, Path path, Value x) const {
    return Writer(env_, depth_ + 1).write(place, path, std::move(x));
  }
  std::expected<Value, Error> compute(const Expr& e, const CurrentDocument* doc) const {
    if (const val::Number* n = e.number_literal()) return Value(*n);
    return env_.services.compute(e, doc, nullptr);
  }
  Status build(Value& place, Path parts, Value x) const;
  Status fan_out(std::vector<Value*> places, Path path, const Value& x) const;
  Status where(val::Array& elems, const Expr& cond, Path rest, Value x) const;

  const PathEnv& env_;
  std::uint32_t depth_;
};

// The key a computed value gives an object entry on the walk: a string's text, otherwise the
// value's query text ("1", "NONE").
std::string walk_key(const Value& v) {
  if (const auto* s = v.get_if<val::Strand>()) return s->to_string();
  return v.to_sql();
}

// The key a computed value gives in a build: a string's text, a number's, record id's or range's
// query text; nothing for other kinds.
std::optional<std::string> build_key(const Value& v) {
  if (const auto* s = v.get_if<val::Strand>()) return s->to_string();
  if (const auto* n = v.get_if<val::Number>()) return n->to_sql();
  if (const auto* r = v.get_if<val::RecordId>()) return r->to_sql();
  if (const auto* r = v.get_if<val::Range>()) {
    std::string out;
    r->fmt_sql(out);
    return out;
  }
  return std::nullopt;
}

Status Writer::build(Value& place, Path parts, Value x) const {
  // Keys are found from the last part backwards; a part without a key stops the build after the
  // evaluations already made, and nothing is written.
  std::vector<std::string> keys(parts.size());
  for (std::size_t k = parts.size(); k > 0; --k) {
    const Part& p = parts[k - 1];
    if (const auto* f = p.get_if<Part::Field>()) {
      keys[k - 1] = f->name.to_string();
    } else if (const auto* l = p.get_if<Part::Lookup>()) {
      keys[k - 1] = l->lookup->to_sql();
    } else if (const auto* v = p.get_if<Part::Value>()) {
      auto computed = compute(*v->expr, nullptr);
      if (!computed) return std::unexpected(std::move(computed.error()));
      auto key = build_key(*computed);
      if (!key) return {};
      keys[k - 1] = std::move(*key);
    } else {
      return {};
    }
  }
  Value built = std::move(x);
  for (std::size_t k = keys.size(); k > 0; --k) {
    val::Object o;
    o.insert(val::Strand(keys[k - 1]), std::move(built));
    built = Value(std::move(o));
  }
  place = std::move(built);
  return {};
}

Status Writer::fan_out(std::vector<Value*> places, Path path, const Value& x) const {
  return walk_bounded(places.size(), env_.limits.max_concurrent_tasks,
                      [&](std::size_t i) { return nested(*places[i], path, x); });
}

Status Writer::where(val::Array& elems, const Expr& cond, Path rest, Value x) const {
  auto matches = [&](const Value& e) -> std::expected<bool, Error> {
    const CurrentDocument doc = CurrentDocument::from_value(e);
    auto r = compute(cond, &doc);
    if (!r) return std::unexpected(std::move(r.error()));
    return is_truthy(*r);
  };
  if (!rest.empty() && rest.front().number_literal() != nullptr) {
    // The index counts among the matches: write into copies, then put them back.
    std::vector<std::size_t> positions;
    val::Array copies;
    for (std::size_t i = 0; i < elems.size(); ++i) {
      auto m = matches(elems[i]);
      if (!m) return std::unexpected(std::move(m.error()));
      if (*m) {
        positions.push_back(i);
        copies.push_back(elems[i]);
      }
    }
    Value matched(std::move(copies));
    if (auto r = nested(matched, rest, std::move(x)); !r) return r;
    // Match k is element k of the changed copies (NONE when there is none).
    const auto* changed = matched.get_if<val::Array>();
    for (std::size_t k = 0; k < positions.size(); ++k) {
      elems[positions[k]] = changed != nullptr && k < changed->size() ? (*changed)[k] : Value();
    }
    return {};
  }
  for (Value& e : elems) {
    auto m = matches(e);
    if (!m) return std::unexpected(std::move(m.error()));
    if (!*m) continue;
    if (auto r = nested(e, rest, x); !r) return r;
  }
  return {};
}

Status Writer::write(Value& root, Path path, Value x) const {
  if (depth_ > kMaxPathNesting) return std::unexpected(Error::computation_depth_exceeded());
  // Single-valued steps descend in this loop; fan-outs and filters nest.
  Value* place = &root;
  std::size_t i = 0;
  while (true) {
    if (i == path.size()) {
      *place = std::move(x);
      return {};
    }
    if (place->is_nullish() || place->is_record_id())
      return build(*place, path.subspan(i), std::move(x));
    const Part& p = path[i];
    const Path rest = path.subspan(i + 1);
    auto* arr = place->get_if<val::Array>();
    auto* obj = place->get_if<val::Object>();
    auto* set = place->get_if<val::VecSet>();
    std::optional<std::string> entry_key;
    switch (p.kind()) {
      case Part::Kind::All: {
        std::vector<Value*> places;
        if (arr != nullptr) {
          for (Value& e : *arr) places.push_back(&e);
        } else if (obj != nullptr) {
          for (auto& e : *obj) places.push_back(&e.second);
        } else {
          return {};
        }
        return fan_out(std::move(places), rest, x);
      }
      case Part::Kind::First:
      case Part::Kind::Last: {
        const bool first = p.is<Part::First>();
        if (arr != nullptr && !arr->empty()) {
          place = first ? &arr->front() : &arr->back();
          ++i;
          continue;
        }
        if (set != nullptr && !set->empty()) {
          // Elements of a set are immutable in place: write into the element, then rebuild the
          // set so that it stays ordered and distinct.
          std::vector<Value> values = std::move(*set).into_values();
          Value& e = first ? values.front() : values.back();
          Status r = nested(e, rest, std::move(x));
          *place = Value(val::VecSet::from_values(std::move(values)));
          return r;
        }
        return {};
      }
      case Part::Kind::Field:
      case Part::Kind::Lookup:
        if (arr != nullptr) {
          std::vector<Value*> places;
          for (Value& e : *arr) places.push_back(&e);
          return fan_out(std::move(places), path.subspan(i), x);
        }
        if (obj == nullptr) return {};
        if (const auto* f = p.get_if<Part::Field>()) {
          entry_key = f->name.to_string();
        } else {
          entry_key = p.get_if<Part::Lookup>()->lookup->to_sql();
        }
        break;
      case Part::Kind::Where:
        if (arr == nullptr) return {};
        return where(*arr, *p.get_if<Part::Where>()->cond, rest, std::move(x));
      case Part::Kind::Value: {
        // Evaluated before the kind of the place is looked at, so its errors always surface.
        auto computed = compute(*p.get_if<Part::Value>()->expr, nullptr);
        if (!computed) return std::unexpected(std::move(computed.error()));
        if (obj != nullptr) {
          entry_key = walk_key(*computed);
          break;
        }
        if (arr == nullptr) return {};
        if (const auto* n = computed->get_if<val::Number>()) {
          const auto pos = n->to_index();
          if (!pos || *pos >= arr->size()) return {};
          place = &(*arr)[*pos];
          ++i;
          continue;
        }
        if (const auto* range = computed->get_if<val::Range>()) {
          auto bounds = range_index_bounds(*range);
          if (!bounds) return std::unexpected(Error::coerce(std::move(bounds.error())));
          const auto slice = slice_positions(arr->size(), bounds->first, bounds->second);
          if (!slice) return {};
          std::vector<Value*> places;
          for (std::size_t k = slice->first; k < slice->second; ++k) places.push_back(&(*arr)[k]);
          return fan_out(std::move(places), rest, x);
        }
        return {};
      }
      default:
        // Flatten, Start, Method, Destructure, Optional, Recurse, Doc, RepeatRecurse.
        return {};
    }
    // The entry rule: go into the entry, created holding NONE when missing (the build rule then
    // fills it, or leaves NONE there when it stops).
    place = &obj->entry(val::Strand(*entry_key)).or_insert(Value());
    ++i;
  }
}

}  // namespace

std::expected<void, Error> set(Value& value, const PathEnv& env, std::span<const Part> path,
                               Value x, std::uint32_t depth) {
  return Writer(env, depth).write(value, path, std::move(x));
}

}  // namespace mervik::expr
