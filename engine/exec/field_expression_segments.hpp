#pragma once
// The field path a physical expression stands for, as path segments: an idiom without a start
// expression whose every part is a plain field gives one segment per part; any other expression
// that reads one plain field gives that one segment; everything else gives nothing.

#include <optional>
#include <vector>

#include "engine/exec/path_segment.hpp"
#include "engine/exec/physical_expr.hpp"

namespace mervik::exec {

std::optional<std::vector<PathSegment>> segments_of_field_expression(const PhysicalExpr& expr);

}  // namespace mervik::exec
