#include "engine/expr/recurse.hpp"

namespace mervik::expr {

bool operator==(const Recurse& a, const Recurse& b) noexcept {
  if (const auto* fa = a.as_fixed()) {
    const auto* fb = b.as_fixed();
    return fb != nullptr && fa->count == fb->count;
  }
  const auto* ra = a.as_range();
  const auto* rb = b.as_range();
  return rb != nullptr && ra->min == rb->min && ra->max == rb->max;
}

void Recurse::fmt_sql(std::string& out) const {
  if (const auto* f = as_fixed()) {
    out += std::to_string(f->count);
    return;
  }
  const auto* r = as_range();
  if (r->min) out += std::to_string(*r->min);
  out += "..";
  if (r->max) out += std::to_string(*r->max);
}

bool RecurseInstruction::inclusive() const noexcept {
  return std::visit([](const auto& x) { return x.inclusive; }, v_);
}

bool RecurseInstruction::eq(const RecurseInstruction& a, const RecurseInstruction& b) noexcept {
  if (a.v_.index() != b.v_.index() || a.inclusive() != b.inclusive()) return false;
  if (const auto* s = a.get_if<Shortest>())
    return expr_eq(s->expects, b.get_if<Shortest>()->expects);
  return true;
}

void RecurseInstruction::fmt_sql(std::string& out, val::QueryTextFormat format) const {
  if (get_if<Path>() != nullptr) {
    out += "+path";
  } else if (get_if<Collect>() != nullptr) {
    out += "+collect";
  } else {
    out += "+shortest=";
    get_if<Shortest>()->expects->fmt_sql(out, format);
  }
  if (inclusive()) out += "+inclusive";
}

}  // namespace mervik::expr
