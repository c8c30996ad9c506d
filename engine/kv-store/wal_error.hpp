#pragma once
// The write-ahead log's own error; it reaches the engine as StorageError::Wal carrying the
// rendered text.

#include <cstdint>
#include <string>
#include <variant>

#include "engine/kv-store/io_error.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class WalError {
 public:
  enum class Kind : std::uint8_t {
    SegmentClosed,
    BufferEmpty,
    Eof,
    Io,
    LockPoison,
    RecordTooLarge,
    SegmentNotFound,
    Corruption,
  };

  static WalError segment_closed() { return WalError(Kind::SegmentClosed); }
  static WalError buffer_empty() { return WalError(Kind::BufferEmpty); }
  static WalError eof(std::uint64_t count) {
    WalError e(Kind::Eof);
    e.count_ = count;
    return e;
  }
  static WalError io(IoErrorKind kind, std::string message) {
    WalError e(Kind::Io);
    e.io_kind_ = kind;
    e.message_ = std::move(message);
    return e;
  }
  // An I/O failure of the file interface (kind and text kept).
  static WalError from_storage(const StorageError& s);
  static WalError lock_poison(std::string text) {
    WalError e(Kind::LockPoison);
    e.message_ = std::move(text);
    return e;
  }
  static WalError record_too_large() { return WalError(Kind::RecordTooLarge); }
  static WalError segment_not_found() { return WalError(Kind::SegmentNotFound); }
  static WalError corruption(IoErrorKind kind, std::string message, std::uint64_t segment_id,
                             std::uint64_t offset) {
    WalError e(Kind::Corruption);
    e.io_kind_ = kind;
    e.message_ = std::move(message);
    e.segment_id_ = segment_id;
    e.offset_ = offset;
    return e;
  }

  Kind kind() const { return kind_; }
  IoErrorKind io_kind() const { return io_kind_; }
  const std::string& message() const { return message_; }
  std::uint64_t segment_id() const { return segment_id_; }
  std::uint64_t offset() const { return offset_; }
  std::uint64_t count() const { return count_; }
  bool is_eof() const { return kind_ == Kind::Io && io_kind_ == IoErrorKind::UnexpectedEof; }

  std::string text() const;
  // "kind=<kind>, message=<message>, segment_id=<id>, offset=<offset>" of a corruption.
  std::string corruption_fields() const;

 private:
  explicit WalError(Kind kind) : kind_(kind) {}
  Kind kind_;
  IoErrorKind io_kind_ = IoErrorKind::Other;
  std::string message_;
  std::uint64_t segment_id_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t count_ = 0;
};

// StorageError::Wal with the rendered text.
inline StorageError wal_error_to_storage_error(const WalError& e) {
  return StorageError(StorageError::Kind::Wal, e.text());
}

template <typename T>
using WalResult = std::expected<T, WalError>;

}  // namespace mervik::kvstore
