#include "engine/expr/value_del.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/expr/current_document.hpp"
#include "engine/expr/element_walk.hpp"
#include "engine/expr/truthy.hpp"

namespace mervik::expr {
namespace {

using val::Value;
using Path = std::span<const Part>;
using Status = std::expected<void, Error>;

// The key a computed value names: a string's text, a number's or record id's query text; nothing
// for other kinds.
std::optional<std::string> key_of(const Value& v) {
  if (const auto* s = v.get_if<val::Strand>()) return s->to_string();
  if (const auto* n = v.get_if<val::Number>()) return n->to_sql();
  if (const auto* r = v.get_if<val::RecordId>()) return r->to_sql();
  return std::nullopt;
}

class Deleter {
 public:
  Deleter(const PathEnv& env, std::uint32_t depth) : env_(env), depth_(depth) {}

  Status del(Value& v, Path path) const;

 private:
  Status nested(Value& v, Path path) const { return Deleter(env_, depth_ + 1).del(v, path); }
  std::expected<Value, Error> compute(const Expr& e, const CurrentDocument* doc) const {
    if (const val::Number* n = e.number_literal()) return Value(*n);
    return env_.services.compute(e, doc, nullptr);
  }
  Status object(val::Object& o, Value& self, Path path) const;
  Status array(val::Array& a, Path path) const;
  Status field(val::Object& o, std::string_view key, Path rest) const;
  Status where(val::Array& a, const Expr& cond, Path rest) const;
  Status every_element(val::Array& a, Path path) const {
    return walk_bounded(a.size(), env_.limits.max_concurrent_tasks,
                        [&](std::size_t i) { return nested(a[i], path); });
  }

  const PathEnv& env_;
  std::uint32_t depth_;
};

Status Deleter::del(Value& v, Path path) const {
  if (depth_ > kMaxPathNesting) return std::unexpected(Error::computation_depth_exceeded());
  if (path.empty()) return {};
  if (auto* o = v.get_if<val::Object>()) return object(*o, v, path);
  if (auto* a = v.get_if<val::Array>()) return array(*a, path);
  return {};
}

Status Deleter::field(val::Object& o, std::string_view key, Path rest) const {
  if (rest.empty()) {
    o.remove(key);
    return {};
  }
  Value* child = o.get(key);
  if (child == nullptr || child->is_nullish()) return {};
  return nested(*child, rest);
}

Status Deleter::object(val::Object& o, Value& self, Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::All:
      if (rest.empty()) {
        o.clear();
        return {};
      }
      for (auto& e : o) {
        if (auto r = nested(e.second, rest); !r) return r;
      }
      return {};
    case Part::Kind::Field:
      return field(o, p.get_if<Part::Field>()->name.view(), rest);
    case Part::Kind::Value: {
      auto computed = compute(*p.get_if<Part::Value>()->expr, nullptr);
      if (!computed) return std::unexpected(std::move(computed.error()));
      const auto key = key_of(*computed);
      if (!key) return {};
      return field(o, *key, rest);
    }
    case Part::Kind::Destructure:
      // Each entry's path (then the rest) is deleted from this same object, in order.
      for (const auto& item : p.get_if<Part::Destructure>()->items) {
        if (item.get_if<DestructurePart::Aliased>() != nullptr) {
          return std::unexpected(
              Error(ErrorKind::UnsupportedDestructure, {std::string("An aliased")}));
        }
        std::vector<Part> item_path = std::move(item.path().parts);
        item_path.insert(item_path.end(), rest.begin(), rest.end());
        if (auto r = nested(self, item_path); !r) return r;
      }
      return {};
    default:
      return {};
  }
}

Status Deleter::array(val::Array& a, Path path) const {
  const Part& p = path.front();
  const Path rest = path.subspan(1);
  switch (p.kind()) {
    case Part::Kind::All:
      if (rest.empty()) {
        a.clear();
        return {};
      }
      return every_element(a, rest);
    case Part::Kind::First:
    case Part::Kind::Last: {
      if (a.empty()) return {};
      const std::size_t pos = p.is<Part::First>() ? 0 : a.size() - 1;
      if (rest.empty()) {
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(pos));
        return {};
      }
      return nested(a[pos], rest);
    }
    case Part::Kind::Value: {
      auto computed = compute(*p.get_if<Part::Value>()->expr, nullptr);
      if (!computed) return std::unexpected(std::move(computed.error()));
      const auto* n = computed->get_if<val::Number>();
      const auto pos = n != nullptr ? n->to_index() : std::nullopt;
      if (!pos || *pos >= a.size()) return {};
      if (rest.empty()) {
        a.erase(a.begin() + static_cast<std::ptrdiff_t>(*pos));
        return {};
      }
      return nested(a[*pos], rest);
    }
    case Part::Kind::Where:
      return where(a, *p.get_if<Part::Where>()->cond, rest);
    default:
      // Field, Destructure and the parts that select nothing themselves: every element.
      return every_element(a, path);
  }
}

Status Deleter::where(val::Array& a, const Expr& cond, Path rest) const {
  auto matches = [&](const Value& e) -> std::expected<bool, Error> {
    const CurrentDocument doc = CurrentDocument::from_value(e);
    auto r = compute(cond, &doc);
    if (!r) return std::unexpected(std::move(r.error()));
    return is_truthy(*r);
  };
  if (rest.empty()) {
    // Every condition first: a failure leaves the array as it was.
    std::vector<bool> remove(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      auto m = matches(a[i]);
      if (!m) return std::unexpected(std::move(m.error()));
      remove[i] = *m;
    }
    val::Array kept;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!remove[i]) kept.push_back(std::move(a[i]));
    }
    a = std::move(kept);
    return {};
  }
  if (!rest.front().is<Part::Value>()) {
    for (Value& e : a) {
      auto m = matches(e);
      if (!m) return std::unexpected(std::move(m.error()));
      if (!*m) continue;
      if (auto r = nested(e, rest); !r) return r;
    }
    return {};
  }
  // An index after the filter counts among the matches: delete from copies, then put back.
  std::vector<std::size_t> positions;
  val::Array copies;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto m = matches(a[i]);
    if (!m) return std::unexpected(std::move(m.error()));
    if (*m) {
      positions.push_back(i);
      copies.push_back(a[i]);
    }
  }
  Value matched(std::move(copies));
  if (auto r = nested(matched, rest); !r) return r;
  // From the last match to the first, so that removals leave earlier positions in place. A match
  // whose copy is gone, or NONE, is removed.
  const auto* changed = matched.get_if<val::Array>();
  for (std::size_t k = positions.size(); k > 0; --k) {
    const std::size_t at = positions[k - 1];
    const Value* copy =
        changed != nullptr && k - 1 < changed->size() ? &(*changed)[k - 1] : nullptr;
    if (copy == nullptr || copy->is_none()) {
      a.erase(a.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      a[at] = *copy;
    }
  }
  return {};
}

}  // namespace

std::expected<void, Error> del(Value& value, const PathEnv& env, std::span<const Part> path,
                               std::uint32_t depth) {
  return Deleter(env, depth).del(value, path);
}

}  // namespace mervik::expr
