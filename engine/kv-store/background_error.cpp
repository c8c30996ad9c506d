#include "engine/kv-store/background_error.hpp"

#include <chrono>
#include <thread>

namespace mervik::kvstore {

std::uint8_t BackgroundError::severity_of(const StorageError& e) {
  using K = StorageError::Kind;
  switch (e.kind()) {
    case K::CorruptedBlock:
    case K::CorruptedTableMetadata:
    case K::TableIDCollision:
    case K::Corruption:
    case K::ManifestCorruption: return 4;
    case K::Io: return 3;
    default: return 2;
  }
}

void BackgroundError::lock() const {
  while (spin_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void BackgroundError::record(const StorageError& e, std::uint8_t caller) {
  const std::uint8_t severity = severity_of(e);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now - secs);
  bool replaced = false;
  lock();
  if (!held_ || held_->severity < severity) {
    held_ = HeldBackgroundError{e, severity, secs.count(), static_cast<std::uint32_t>(nanos.count()),
                                caller};
    replaced = true;
  }
  unlock();
  if (replaced) {
    count_.fetch_add(1, std::memory_order_acq_rel);
    flag_.store(true, std::memory_order_release);
  }
}

Status BackgroundError::check() const {
  if (!flag_.load(std::memory_order_acquire)) return {};
  lock();
  std::optional<StorageError> e;
  if (held_ && held_->severity >= 2) e = held_->error;
  unlock();
  if (e) return std::unexpected(*e);
  return {};
}

std::optional<HeldBackgroundError> BackgroundError::held() const {
  lock();
  auto copy = held_;
  unlock();
  return copy;
}

}  // namespace mervik::kvstore
