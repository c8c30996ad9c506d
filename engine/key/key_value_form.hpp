#pragma once
// The two forms of a value inside a key.

#include <cstdint>

namespace mervik::key {

enum class KeyValueForm : std::uint8_t {
  // Numbers carry a kind byte, so a decoded key gives back the stored number kind. Record, graph
  // and reference keys, the seen-record identity and scan-bound extraction.
  Exact,
  // Numbers carry no kind byte: the integer 1 and the float 1.0 are the same key. Index entries
  // and index-internal keys.
  Index,
};

}  // namespace mervik::key
