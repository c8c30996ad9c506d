#include "engine/val/kind_option.hpp"

#include <unordered_set>
#include <utility>
#include <vector>

namespace mervik::val {

Kind option_of(Kind kind) {
  std::vector<Kind> members;
  std::unordered_set<Kind> seen;
  auto keep = [&](Kind k) {
    if (seen.insert(k).second) members.push_back(std::move(k));
  };
  keep(Kind(Kind::None{}));
  // Depth first, left to right, without recursion: a stack of members still to visit.
  std::vector<Kind> pending;
  pending.push_back(std::move(kind));
  while (!pending.empty()) {
    Kind k = std::move(pending.back());
    pending.pop_back();
    if (auto* e = k.get_if<Kind::Either>()) {
      for (auto it = e->kinds.rbegin(); it != e->kinds.rend(); ++it)
        pending.push_back(std::move(*it));
    } else {
      keep(std::move(k));
    }
  }
  if (members.size() == 1) return std::move(members.front());
  return Kind(Kind::Either{std::move(members)});
}

}  // namespace mervik::val
