#include "engine/kv-store/write_stall.hpp"

namespace mervik::kvstore {

std::optional<WriteStallReason> WriteStallController::stall_reason() const {
  const auto [frozen, l0] = counts_();
  if (frozen >= max_immutable_) return WriteStallReason::MemtableLimit;
  if (l0 >= l0_limit_) return WriteStallReason::L0FileLimit;
  return std::nullopt;
}

Status WriteStallController::wait_for_capacity() {
  bool had_stalled = false;
  for (;;) {
    std::uint64_t ticket;
    {
      std::lock_guard g(mu_);
      ticket = generation_;
      if (closed_) return fail(StorageError::Kind::PipelineStall);
    }
    // Counts are read without holding our lock: they take the store's own locks.
    const auto reason = stall_reason();
    std::unique_lock g(mu_);
    if (!reason) {
      if (had_stalled) stalled_ = false;
      return {};
    }
    stalled_ = true;
    had_stalled = true;
    cv_.wait(g, [&] { return generation_ != ticket || closed_; });
  }
}

void WriteStallController::wake() {
  {
    std::lock_guard g(mu_);
    ++generation_;
  }
  cv_.notify_all();
}

void WriteStallController::close() {
  {
    std::lock_guard g(mu_);
    closed_ = true;
    ++generation_;
  }
  cv_.notify_all();
}

bool WriteStallController::closed() const {
  std::lock_guard g(mu_);
  return closed_;
}

bool WriteStallController::stalled() const {
  std::lock_guard g(mu_);
  return stalled_;
}

}  // namespace mervik::kvstore
