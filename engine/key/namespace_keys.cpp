#include "engine/key/namespace_keys.hpp"

namespace mervik::key {

Key encode_ns_prefix_key(std::uint32_t ns) {
  LayoutWriter io;
  namespace_scope(io, ns);
  return std::move(io).take();
}

}  // namespace mervik::key
