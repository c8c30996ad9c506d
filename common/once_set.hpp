#pragma once
// A process-wide handle that is set once and read many times.
//
// Reads are lock-free after the set; a second set is a programming error and stops the
// process with the caller's message ("BUG: CLIENT already set!" and its siblings).

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "common/bug.hpp"

namespace quoms::common {

template <typename T>
class OnceSet {
 public:
  explicit OnceSet(std::string already_set_message)
      : already_set_message_(std::move(already_set_message)) {}
  OnceSet(const OnceSet&) = delete;
  OnceSet& operator=(const OnceSet&) = delete;

  void set(T value) {
    std::lock_guard lock(mutex_);
    if (ready_.load(std::memory_order_acquire)) bug(already_set_message_);
    value_.emplace(std::move(value));
    ready_.store(true, std::memory_order_release);
  }

  // Null until set; the pointee lives as long as this handle.
  const T* get() const {
    return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr;
  }

  bool is_set() const { return ready_.load(std::memory_order_acquire); }

 private:
  std::string already_set_message_;
  std::mutex mutex_;
  std::atomic<bool> ready_{false};
  std::optional<T> value_;
};

}  // namespace quoms::common
