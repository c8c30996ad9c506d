#include "engine/ctx/bucket_operation.hpp"

#include <array>

namespace mervik {
namespace {
constexpr std::array<std::string_view, 8> kWords = {"put",  "get",    "head",   "delete",
                                                    "copy", "rename", "exists", "list"};
constexpr std::array<std::string_view, 8> kNames = {"Put",  "Get",    "Head",   "Delete",
                                                    "Copy", "Rename", "Exists", "List"};
}  // namespace

std::string_view bucket_operation_word(BucketOperation op) noexcept {
  return kWords[static_cast<std::size_t>(op)];
}
std::string_view bucket_operation_name(BucketOperation op) noexcept {
  return kNames[static_cast<std::size_t>(op)];
}

}  // namespace mervik
