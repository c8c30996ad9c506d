#pragma once
// Element walks: one child operation per element of an array, set or object, with results taken
// in element order and the first failure in element order ending the walk.
//
// The walk is meant to run its children concurrently, at most `max_concurrent_tasks` alive (a
// later child may finish first, its result held until the earlier ones are handed out). Nothing
// in the engine suspends yet, so the children run one after another: at most one is alive, the
// results are in element order, and the error reported is that of the lowest-indexed failing
// element, after which no later child starts. That is one of the schedules the concurrent walk
// allows; when children can wait (record reads), admission up to the limit goes here.

#include <cstddef>
#include <expected>
#include <utility>
#include <vector>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

// Runs `child(i)` for i = 0 .. count-1 (each gives a Value or an Error) and gives their values
// in order, or the first error.
template <typename Child>
std::expected<std::vector<val::Value>, Error> join_bounded(std::size_t count,
                                                           [[maybe_unused]] std::size_t limit,
                                                           Child&& child) {
  std::vector<val::Value> results;
  results.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::expected<val::Value, Error> r = child(i);
    if (!r) return std::unexpected(std::move(r.error()));
    results.push_back(std::move(*r));
  }
  return results;
}

// Runs `child(i)` for i = 0 .. count-1 (each gives success or an Error), stopping at the first
// error. Children that finished keep their effects.
template <typename Child>
std::expected<void, Error> walk_bounded(std::size_t count, [[maybe_unused]] std::size_t limit,
                                        Child&& child) {
  for (std::size_t i = 0; i < count; ++i) {
    std::expected<void, Error> r = child(i);
    if (!r) return r;
  }
  return {};
}

// A Set value of a walk's results (sorted, the first of equal values kept), or its error.
std::expected<val::Value, Error> set_from_results(
    std::expected<std::vector<val::Value>, Error> results);

}  // namespace mervik::expr
