#pragma once
// File: a reference to a file in a bucket, two texts. Ordered by bucket, then key (bytewise).

#include <compare>

#include "engine/val/strand.hpp"

namespace mervik::val {

struct File {
  Strand bucket;
  Strand key;

  friend bool operator==(const File&, const File&) = default;
  friend std::strong_ordering operator<=>(const File&, const File&) = default;
};

}  // namespace mervik::val
