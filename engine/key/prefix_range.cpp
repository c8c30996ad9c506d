#include "engine/key/prefix_range.hpp"

#include "common/bug.hpp"

namespace mervik::key {

KeyRange prefix_range(const Key& prefix) {
  return KeyRange{with_suffix(prefix, 0x00), with_suffix(prefix, 0xFF)};
}

KeyRange fixed_width_range(const Key& prefix, std::size_t width) {
  KeyRange range{prefix, prefix};
  range.start.insert(range.start.end(), width, 0x00);
  range.end.insert(range.end.end(), width, 0xFF);
  range.end.push_back(0x00);
  return range;
}

Key with_suffix(Key key, std::uint8_t byte) {
  key.push_back(byte);
  return key;
}

Key increment_key(Key key) {
  for (std::size_t i = key.size(); i-- > 0;) {
    if (key[i] != 0xFF) {
      ++key[i];
      return key;
    }
    key[i] = 0x00;
  }
  quoms::common::bug("BUG: increment_key on a key of only 0xFF bytes");
}

}  // namespace mervik::key
