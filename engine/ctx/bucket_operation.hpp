#pragma once
// BucketOperation: the file-bucket operation a permission check refused.

#include <cstdint>
#include <string_view>

namespace mervik {

enum class BucketOperation : std::uint8_t { Put, Get, Head, Delete, Copy, Rename, Exists, List };

// The lower-case word ("put", "get", ...).
std::string_view bucket_operation_word(BucketOperation op) noexcept;
// The variant name ("Put", "Get", ...).
std::string_view bucket_operation_name(BucketOperation op) noexcept;

}  // namespace mervik
