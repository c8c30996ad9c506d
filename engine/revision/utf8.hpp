#pragma once
// Strict UTF-8 validation (no surrogates, no overlong forms, nothing above U+10FFFF) that reports
// where the first bad sequence starts and how long it is.

#include <optional>

#include "engine/revision/reader.hpp"
#include "engine/revision/revision_error.hpp"

namespace mervik::revision {

// Absent when the bytes are valid UTF-8.
std::optional<Utf8ValidationError> validate_utf8(ByteView bytes);

}  // namespace mervik::revision
