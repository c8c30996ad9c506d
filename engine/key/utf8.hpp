#pragma once
// Strict UTF-8 validation (no overlong forms, no surrogates, nothing above U+10FFFF).

#include <string_view>

namespace mervik::key {

bool is_valid_utf8(std::string_view text) noexcept;

}  // namespace mervik::key
