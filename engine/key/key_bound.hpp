#pragma once
// KeyBound: one end of a scan over values: the bounding value (shared with whoever built the
// condition, not copied) and whether it is included.

#include <memory>

#include "engine/val/value.hpp"

namespace mervik::key {

struct KeyBound {
  std::shared_ptr<const val::Value> value;  // never null
  bool inclusive = true;
};

}  // namespace mervik::key
