#include "engine/key/root_keys.hpp"

namespace mervik::key {

namespace {

// Indexed by TaskLeaseKind.
constexpr std::uint16_t kLeaseCodes[] = {1, 2, 5, 3, 4, 6};

}  // namespace

std::uint16_t task_lease_code(TaskLeaseKind kind) noexcept {
  auto index = static_cast<std::size_t>(kind);
  return index < std::size(kLeaseCodes) ? kLeaseCodes[index] : 0;
}

std::optional<TaskLeaseKind> task_lease_kind(std::uint16_t code) noexcept {
  for (std::size_t i = 0; i < std::size(kLeaseCodes); ++i) {
    if (kLeaseCodes[i] == code) return static_cast<TaskLeaseKind>(i);
  }
  return std::nullopt;
}

}  // namespace mervik::key
