#include "engine/exec/path_segment.hpp"

#include <algorithm>

#include "engine/revision/primitives.hpp"

namespace mervik::exec {

namespace {

revision::Buffer wire_of(std::string_view name) {
  revision::Buffer wire;
  wire.reserve(name.size() + 4);
  revision::write_text(wire, name);
  wire.shrink_to_fit();
  return wire;
}

}  // namespace

PathSegment PathSegment::from_str(std::string_view name) {
  return PathSegment(val::Strand(name), wire_of(name));
}

PathSegment PathSegment::from_string(std::string&& name) {
  revision::Buffer wire = wire_of(name);
  return PathSegment(val::Strand::from_string(std::move(name)), std::move(wire));
}

std::strong_ordering operator<=>(const PathSegment& a, const PathSegment& b) noexcept {
  return std::lexicographical_compare_three_way(a.wire_.begin(), a.wire_.end(), b.wire_.begin(),
                                                b.wire_.end());
}

}  // namespace mervik::exec
