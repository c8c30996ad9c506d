#include "engine/kv-store/wal_error.hpp"

#include <fmt/format.h>

namespace mervik::kvstore {

WalError WalError::from_storage(const StorageError& s) {
  if (const IoError* io = s.io_error()) return WalError::io(io->kind, io->message);
  return WalError::io(IoErrorKind::Other, s.text());
}

std::string WalError::corruption_fields() const {
  return fmt::format("kind={}, message={}, segment_id={}, offset={}", describe(io_kind_), message_,
                     segment_id_, offset_);
}

std::string WalError::text() const {
  switch (kind_) {
    case Kind::SegmentClosed: return "Segment is closed";
    case Kind::BufferEmpty: return "Buffer is empty";
    case Kind::Eof: return fmt::format("EOF error after reading {} bytes", count_);
    case Kind::Io: return fmt::format("IO error: kind={}, message={}", describe(io_kind_), message_);
    case Kind::LockPoison: return "Lock Poison: " + message_;
    case Kind::RecordTooLarge:
      return "Record is too large to fit in a segment. Increase max segment size";
    case Kind::SegmentNotFound: return "Segment not found";
    case Kind::Corruption: return "Corruption error: " + corruption_fields();
  }
  return "unknown WAL error";
}

}  // namespace mervik::kvstore
