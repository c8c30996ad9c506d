#include "engine/expr/element_walk.hpp"

namespace mervik::expr {

std::expected<val::Value, Error> set_from_results(
    std::expected<std::vector<val::Value>, Error> results) {
  if (!results) return std::unexpected(std::move(results.error()));
  return val::Value(val::VecSet::from_values(std::move(*results)));
}

}  // namespace mervik::expr
