#pragma once
// Table: the payload of a Table value, a table name. Never equal to a String of the same text.

#include <compare>

#include "engine/val/strand.hpp"

namespace mervik::val {

struct Table {
  Strand name;

  friend bool operator==(const Table&, const Table&) = default;
  friend std::strong_ordering operator<=>(const Table&, const Table&) = default;
};

}  // namespace mervik::val
