#pragma once
// The store's one background error, recorded by a failed flush or manifest write. A new
// error replaces the held one only when its severity is higher (4: corruption kinds, 3: Io,
// 2: everything else). Once one is held, `check` refuses every commit. Thread-safe.

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

struct HeldBackgroundError {
  StorageError error;
  std::uint8_t severity = 0;
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;
  std::uint8_t caller = 0;
};

class BackgroundError {
 public:
  static std::uint8_t severity_of(const StorageError& e);

  void record(const StorageError& e, std::uint8_t caller = 0);
  // A copy of the held error when one of severity 2 or more is held.
  Status check() const;
  std::optional<HeldBackgroundError> held() const;
  std::uint64_t recordings() const { return count_.load(std::memory_order_acquire); }
  bool has_error() const { return flag_.load(std::memory_order_acquire); }

 private:
  void lock() const;
  void unlock() const { spin_.clear(std::memory_order_release); }

  mutable std::atomic_flag spin_ = ATOMIC_FLAG_INIT;
  std::optional<HeldBackgroundError> held_;
  std::atomic<std::uint64_t> count_{0};
  std::atomic<bool> flag_{false};
};

}  // namespace mervik::kvstore
