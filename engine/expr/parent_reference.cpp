#include "engine/expr/parent_reference.hpp"

#include "engine/expr/lookup.hpp"

namespace mervik::expr {

bool references_parent(std::span<const Part> parts) noexcept {
  for (const Part& p : parts) {
    if (references_parent(p)) return true;
  }
  return false;
}

bool references_parent(const DestructurePart& item) noexcept {
  if (const auto* a = item.get_if<DestructurePart::Aliased>()) {
    return references_parent(std::span<const Part>(a->path.parts));
  }
  if (const auto* d = item.get_if<DestructurePart::Destructure>()) {
    for (const auto& i : d->items) {
      if (references_parent(i)) return true;
    }
  }
  return false;
}

bool references_parent(const Part& part) noexcept {
  switch (part.kind()) {
    case Part::Kind::Where:
      return part.get_if<Part::Where>()->cond->references_parent();
    case Part::Kind::Value:
      return part.get_if<Part::Value>()->expr->references_parent();
    case Part::Kind::Start:
      return part.get_if<Part::Start>()->expr->references_parent();
    case Part::Kind::Method:
      for (const auto& a : part.get_if<Part::Method>()->args) {
        if (a->references_parent()) return true;
      }
      return false;
    case Part::Kind::Lookup:
      return part.get_if<Part::Lookup>()->lookup->references_parent();
    case Part::Kind::Destructure:
      for (const auto& i : part.get_if<Part::Destructure>()->items) {
        if (references_parent(i)) return true;
      }
      return false;
    case Part::Kind::Recurse: {
      const auto* r = part.get_if<Part::Recurse>();
      if (r->path && references_parent(std::span<const Part>(r->path->parts))) return true;
      if (r->instruction) {
        if (const auto* s = r->instruction->get_if<RecurseInstruction::Shortest>()) {
          return s->expects->references_parent();
        }
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace mervik::expr
