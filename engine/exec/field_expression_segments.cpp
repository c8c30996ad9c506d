#include "engine/exec/field_expression_segments.hpp"

#include "engine/exec/idiom_expr.hpp"

namespace mervik::exec {

std::optional<std::vector<PathSegment>> segments_of_field_expression(const PhysicalExpr& expr) {
  if (const auto* idiom = dynamic_cast<const IdiomExpr*>(&expr)) {
    if (idiom->start_expr) return std::nullopt;
    std::vector<PathSegment> out;
    out.reserve(idiom->parts.size());
    for (const auto& part : idiom->parts) {
      const auto name = part ? part->simple_field_name() : std::nullopt;
      if (!name) return std::nullopt;
      out.push_back(PathSegment::from_str(*name));
    }
    return out;
  }
  if (const auto name = expr.simple_field_name()) {
    std::vector<PathSegment> out;
    out.push_back(PathSegment::from_str(*name));
    return out;
  }
  return std::nullopt;
}

}  // namespace mervik::exec
