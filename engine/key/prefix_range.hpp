#pragma once
// Range forms built from encoded prefixes. A range is [start, end): start inclusive, end
// exclusive, compared as unsigned bytes.

#include <cstddef>
#include <cstdint>

#include "engine/key/key_bytes.hpp"

namespace mervik::key {

// Every key that extends P by at least one field: [P 0x00, P 0xFF). Sound wherever the next
// field never starts with 0xFF (escaped strings, UTF-8, tags, ids below 0xFF...).
KeyRange prefix_range(const Key& prefix);

// [P + `width` bytes 0x00, P + `width` bytes 0xFF + 0x00): for a category whose next field has a
// fixed width, so that its largest possible value still lies inside.
KeyRange fixed_width_range(const Key& prefix, std::size_t width);

// `key` followed by one byte.
Key with_suffix(Key key, std::uint8_t byte);

// The key with its last byte raised by one, 0xFF rolling over to 0x00 and carrying into the byte
// before: the first key after `key` and after every key that extends it. Keys of this key space
// start with "/" or "!", so one byte can always be raised; a key of only 0xFF bytes is a bug.
Key increment_key(Key key);

}  // namespace mervik::key
