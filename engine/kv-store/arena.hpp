#pragma once
// The memtable's one fixed-size, zero-filled allocation. Offsets are u32 (capacity capped
// at 4294967295 bytes); offset 0 means "no node", so allocation starts at 1. Allocation is
// one atomic add; nothing is freed or moved until the arena is dropped as a whole.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace mervik::kvstore {

class Arena {
 public:
  static constexpr std::uint64_t kMaxCapacity = 4294967295ull;

  explicit Arena(std::uint64_t capacity);
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Allocates `n` bytes aligned to 8 when the arena also has room for `slack` more bytes
  // past them; nothing otherwise (the offset still advances, as the allocation is one add).
  std::optional<std::uint32_t> allocate(std::uint64_t n, std::uint64_t slack);

  std::uint64_t capacity() const { return capacity_; }
  std::uint64_t offset() const { return offset_.load(std::memory_order_acquire); }
  // Bytes handed out so far, capped at the capacity.
  std::uint64_t used() const { return std::min(offset(), capacity_); }

  std::uint8_t* at(std::uint32_t offset) const { return buffer_.get() + offset; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> buffer_;
  std::uint64_t capacity_;
  std::atomic<std::uint64_t> offset_{1};
};

}  // namespace mervik::kvstore
