#include "engine/revision/reader.hpp"

namespace mervik::revision {

Result<std::uint16_t> Reader::read_u16_le() {
  auto b = take(2);
  if (!b) return fail(b.error());
  return static_cast<std::uint16_t>((*b)[0] | (*b)[1] << 8);
}

Result<std::uint32_t> Reader::read_u32_le() {
  auto b = take(4);
  if (!b) return fail(b.error());
  return load_u32_le(b->data());
}

Result<std::uint64_t> Reader::read_u64_le() {
  auto b = take(8);
  if (!b) return fail(b.error());
  return load_u64_le(b->data());
}

}  // namespace mervik::revision
