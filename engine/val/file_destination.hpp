#pragma once
// The destination argument of file::copy and file::copy_if_not_exists: a File gives its key and
// bucket; a String gives its text as the key, unchanged (no "/" is added), and no bucket. Any
// other value is dropped and fails with "Invalid destination file value".

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "engine/val/message_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

inline constexpr std::string_view kInvalidDestinationMessage = "Invalid destination file value";

struct FileDestination {
  std::string key;
  std::optional<std::string> bucket;  // absent for a plain text
};

std::expected<FileDestination, MessageError> into_file_destination(Value value);

}  // namespace mervik::val
