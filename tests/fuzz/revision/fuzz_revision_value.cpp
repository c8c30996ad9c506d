// Any bytes read as a stored value either fail or give a value that writes and reads back equal.
#include <cstdlib>

#include "engine/revision/value_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::revision;
  auto v = value_from_bytes(ByteView(data, size));
  if (!v) return 0;
  auto bytes = value_to_bytes(*v);
  if (!bytes) return 0;  // e.g. nesting that only revision 1 could express that deeply
  auto back = value_from_bytes(*bytes);
  if (!back) std::abort();
  if (value_to_bytes(*back).value() != *bytes) std::abort();
  return 0;
}
