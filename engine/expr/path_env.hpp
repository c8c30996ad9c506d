#pragma once
// PathEnv: what the path operations read of the statement's context and options: the services of
// other subsystems and the limits of the datastore's configuration.
//
// Limits:
// - `max_computation_depth` (default 120): a path of more parts fails a read with
//   ComputationDepthExceeded before any part is applied.
// - `max_concurrent_tasks` (default 64): the most element applications alive at once in a walk
//   over an array, set or object. Walks run their elements one after another for now, so at most
//   one is alive; the bound, the element order of results and the first-error rule hold as for
//   the concurrent walk.
// - `idiom_recursion_limit` (default 256, no option sets it): the most iterations of a recursion
//   without a maximum, and the largest maximum a recursion may ask for.
// - `kMaxPathNesting`: the deepest nesting of applications within one operation (arrays inside
//   arrays, destructured entries, planned recursion levels). Deeper input fails with
//   ComputationDepthExceeded instead of exhausting the thread's stack. Stored values nest at most
//   256 deep and paths hold at most 120 parts, so real reads stay below it; at the limit an
//   operation uses about 1 MiB of stack (some 4 MiB under AddressSanitizer), within the 8 MiB of an
//   engine thread.

#include <cstddef>
#include <cstdint>

#include "engine/expr/path_services.hpp"

namespace mervik::expr {

inline constexpr std::uint32_t kMaxPathNesting = 384;

struct PathLimits {
  std::uint32_t max_computation_depth = 120;
  std::size_t max_concurrent_tasks = 64;
  std::uint32_t idiom_recursion_limit = 256;
};

struct PathEnv {
  PathEnv() : services(unavailable_path_services()) {}
  explicit PathEnv(const PathServices& s, PathLimits l = {}) : services(s), limits(l) {}

  const PathServices& services;
  PathLimits limits;
};

}  // namespace mervik::expr
