#include "engine/kv-store/arena.hpp"

#include <algorithm>
#include <new>

#include "common/bug.hpp"

namespace mervik::kvstore {

Arena::Arena(std::uint64_t capacity) : capacity_(std::min(capacity, kMaxCapacity)) {
  // calloc hands out zero pages lazily, so a large arena costs only what is touched.
  auto* p = static_cast<std::uint8_t*>(std::calloc(std::max<std::uint64_t>(capacity_, 1), 1));
  if (p == nullptr) quoms::common::bug("BUG: out of memory allocating the memtable arena");
  buffer_.reset(p);
}

std::optional<std::uint32_t> Arena::allocate(std::uint64_t n, std::uint64_t slack) {
  const std::uint64_t old = offset_.fetch_add(n + 7, std::memory_order_acq_rel);
  const std::uint64_t start = (old + 7) & ~std::uint64_t{7};
  if (old + n + 7 + slack > capacity_) return std::nullopt;
  return static_cast<std::uint32_t>(start);
}

}  // namespace mervik::kvstore
