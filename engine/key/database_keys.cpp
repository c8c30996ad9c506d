#include "engine/key/database_keys.hpp"

namespace mervik::key {

KeyRange SequenceKey::range(std::uint32_t ns, std::uint32_t db, std::string_view name,
                            Tag letters) {
  const SequenceKey key(ns, db, std::string(name), letters);
  LayoutWriter io;
  layout(io, key);
  Key prefix = std::move(io).take();
  // From the smallest batch start (eight 0x00) to just past the all-0xFF node id, so the
  // smallest batch and every state key lie inside.
  KeyRange range{prefix, prefix};
  range.start.insert(range.start.end(), 8, 0x00);
  range.end.insert(range.end.end(), 16, 0xFF);
  range.end.push_back(0x00);
  return range;
}

}  // namespace mervik::key
