#include "engine/val/file_destination.hpp"

namespace mervik::val {

std::expected<FileDestination, MessageError> into_file_destination(Value value) {
  if (const File* f = value.get_if<File>()) {
    return FileDestination{f->key.to_string(), f->bucket.to_string()};
  }
  if (const Strand* s = value.get_if<Strand>()) return FileDestination{s->to_string(), {}};
  return std::unexpected(MessageError(kInvalidDestinationMessage));
}

}  // namespace mervik::val
