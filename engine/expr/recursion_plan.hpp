#pragma once
// RecursionPlan: how a recursion goes on through a destructuring whose entries lead to the repeat
// marker `@` (`.{ name, children: children.@ }`), building a nested object level by level.
//
// - `Repeat`: the position of the `@` itself; the whole recursion starts again from the value
//   reached there.
// - `Destructure`: `fields` the other entries of the destructuring; `before` and `after` the parts
//   of the planned entry's path around the part that holds the marker; `plan` the plan found in
//   that part; `field` the entry's name. A nested destructuring entry has `before` [Field(name)]
//   and `after` empty.

#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engine/expr/part.hpp"
#include "engine/val/box.hpp"

namespace mervik::expr {

class RecursionPlan {
 public:
  struct Repeat {};
  struct Destructure {
    std::vector<DestructurePart> fields;
    std::vector<Part> before;
    std::vector<Part> after;
    val::Box<RecursionPlan> plan;
    val::Strand field;
  };
  using Variant = std::variant<Repeat, Destructure>;

  RecursionPlan(Repeat r) : v_(r) {}                  // NOLINT
  RecursionPlan(Destructure d) : v_(std::move(d)) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }

 private:
  Variant v_;
};

// The plan of a part: only a `Destructure` part one of whose entries (an aliased entry's path or a
// nested destructuring) leads to `@` has one, built from the first such entry.
std::optional<RecursionPlan> to_recursion_plan(const Part& part);

// The first part of `parts` that has a plan: its position and the plan.
struct FoundPlan {
  std::size_t index = 0;
  RecursionPlan plan;
};
std::optional<FoundPlan> find_recursion_plan(std::span<const Part> parts);

}  // namespace mervik::expr
