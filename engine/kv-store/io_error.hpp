#pragma once
// An operating-system (or file-interface) failure: a kind with its fixed description and
// the failure's own text. Shared by reference inside StorageError so copies stay cheap.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mervik::kvstore {

enum class IoErrorKind : std::uint8_t {
  NotFound,
  PermissionDenied,
  AlreadyExists,
  WouldBlock,
  InvalidInput,
  InvalidData,
  UnexpectedEof,
  WriteZero,
  StorageFull,
  Interrupted,
  Unsupported,
  Other,
};

// "entity not found", "invalid input parameter", "unexpected end of file", "other error", …
std::string_view describe(IoErrorKind kind);

struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;  // the error's own text
  int os_code = 0;      // errno when the failure came from the system, else 0

  // The system's text for `err` with its kind; `err` is an errno value.
  static IoError from_errno(int err);
  static IoError custom(IoErrorKind kind, std::string message) {
    return IoError{kind, std::move(message), 0};
  }
  // "failed to fill whole buffer": the reader met the end of the data.
  static IoError unexpected_eof() {
    return custom(IoErrorKind::UnexpectedEof, "failed to fill whole buffer");
  }

  const std::string& text() const { return message; }
};

IoErrorKind kind_of_errno(int err);

}  // namespace mervik::kvstore
