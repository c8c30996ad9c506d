#include "engine/revision/utf8.hpp"

#include "engine/val/utf8.hpp"

namespace mervik::revision {

std::optional<Utf8ValidationError> validate_utf8(ByteView bytes) {
  auto fault = val::find_invalid_utf8(std::span(bytes.data(), bytes.size()));
  if (!fault) return std::nullopt;
  return Utf8ValidationError{fault->valid_up_to, fault->error_len};
}

}  // namespace mervik::revision
