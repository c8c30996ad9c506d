#include "engine/exec/aggregate_function.hpp"

namespace mervik::exec {

Error incompatible_accumulators() {
  // The engine error has no bare-message form yet; Internal carries the text.
  return Error::internal("Cannot merge incompatible accumulators");
}

}  // namespace mervik::exec
