#include "engine/kv-store/io_error.hpp"

#include <cerrno>
#include <cstring>

namespace mervik::kvstore {

std::string_view describe(IoErrorKind kind) {
  switch (kind) {
    case IoErrorKind::NotFound: return "entity not found";
    case IoErrorKind::PermissionDenied: return "permission denied";
    case IoErrorKind::AlreadyExists: return "entity already exists";
    case IoErrorKind::WouldBlock: return "operation would block";
    case IoErrorKind::InvalidInput: return "invalid input parameter";
    case IoErrorKind::InvalidData: return "invalid data";
    case IoErrorKind::UnexpectedEof: return "unexpected end of file";
    case IoErrorKind::WriteZero: return "write zero";
    case IoErrorKind::StorageFull: return "no storage space";
    case IoErrorKind::Interrupted: return "operation interrupted";
    case IoErrorKind::Unsupported: return "unsupported";
    case IoErrorKind::Other: return "other error";
  }
  return "other error";
}

IoErrorKind kind_of_errno(int err) {
  switch (err) {
    case ENOENT: return IoErrorKind::NotFound;
    case EACCES:
    case EPERM: return IoErrorKind::PermissionDenied;
    case EEXIST: return IoErrorKind::AlreadyExists;
    case EWOULDBLOCK: return IoErrorKind::WouldBlock;
    case EINVAL: return IoErrorKind::InvalidInput;
    case ENOSPC:
    case EDQUOT: return IoErrorKind::StorageFull;
    case EINTR: return IoErrorKind::Interrupted;
    case ENOSYS:
    case EOPNOTSUPP: return IoErrorKind::Unsupported;
    default: return IoErrorKind::Other;
  }
}

IoError IoError::from_errno(int err) {
  char buf[256];
  // The GNU strerror_r returns the text, possibly not in `buf`.
  const char* text = strerror_r(err, buf, sizeof buf);
  return IoError{kind_of_errno(err), std::string(text), err};
}

}  // namespace mervik::kvstore
