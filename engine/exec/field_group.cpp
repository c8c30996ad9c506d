#include "engine/exec/field_group.hpp"

#include <map>
#include <string>

namespace mervik::exec {

std::optional<std::vector<FieldGroup>> group_single_segment_leaves(
    std::span<const FieldCondition> conditions) {
  // std::string orders its bytes as unsigned, a proper prefix first.
  std::map<std::string, std::vector<FieldArm>> by_name;
  for (const FieldCondition& c : conditions) {
    if (c.segments.size() != 1) return std::nullopt;
    by_name[std::string(c.segments.front().utf8().view())].push_back(
        FieldArm{c.literal.clone(), c.op, encoded_literal(c.literal), c.swapped});
  }
  std::vector<FieldGroup> groups;
  groups.reserve(by_name.size());
  for (auto& [name, arms] : by_name) {
    PathSegment segment = PathSegment::from_str(name);
    if (!groups.empty() && !(groups.back().segment < segment)) return std::nullopt;
    groups.push_back(FieldGroup{std::move(segment), std::move(arms)});
  }
  return groups;
}

}  // namespace mervik::exec
