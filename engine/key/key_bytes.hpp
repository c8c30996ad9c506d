#pragma once
// The byte string of an encoded key, and the shorthand result type of the key codec's steps.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "engine/key/key_decode_error.hpp"

namespace mervik::key {

// An encoded key. Keys compare as unsigned bytes, the shorter first when one is a prefix of the
// other, which is what `std::vector<std::uint8_t>`'s operator< does.
using Key = std::vector<std::uint8_t>;
using KeyView = std::span<const std::uint8_t>;

template <class T>
using KeyResult = std::expected<T, KeyDecodeError>;

// A (start, end) pair of keys for a range read or delete: start inclusive, end exclusive.
struct KeyRange {
  Key start;
  Key end;
  friend bool operator==(const KeyRange&, const KeyRange&) = default;
};

}  // namespace mervik::key
