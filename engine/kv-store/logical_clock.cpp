#include "engine/kv-store/logical_clock.hpp"

#include <fmt/format.h>

namespace mervik::kvstore {

std::uint64_t system_time_ns() {
  const auto d = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

std::shared_ptr<const DefaultLogicalClock::Reference> DefaultLogicalClock::take_reference() {
  const std::uint64_t unix_ns = system_time_ns();
  return std::make_shared<const Reference>(Reference{unix_ns, std::chrono::steady_clock::now()});
}

DefaultLogicalClock::DefaultLogicalClock(std::chrono::milliseconds period) : period_(period) {
  auto ref = take_reference();
  last_timestamp_.store(ref->unix_ns);
  reference_ = std::move(ref);
  thread_ = std::thread([this] { reanchor_loop(); });
}

DefaultLogicalClock::~DefaultLogicalClock() {
  {
    std::lock_guard g(mu_);
    running_ = false;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DefaultLogicalClock::reanchor_loop() {
  std::unique_lock g(mu_);
  while (running_) {
    wake_.wait_for(g, period_);
    auto fresh = take_reference();
    std::lock_guard r(ref_mu_);
    reference_ = std::move(fresh);
  }
}

std::shared_ptr<const DefaultLogicalClock::Reference> DefaultLogicalClock::reference() const {
  std::lock_guard g(ref_mu_);
  return reference_;
}

std::uint64_t DefaultLogicalClock::now() {
  for (unsigned backoff = 0;; ++backoff) {
    const auto ref = reference();
    const auto mono = std::chrono::steady_clock::now();
    const auto elapsed = mono < ref->instant ? std::chrono::nanoseconds(0)
                                             : std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   mono - ref->instant);
    std::uint64_t t = ref->unix_ns + static_cast<std::uint64_t>(elapsed.count());
    std::uint64_t l = last_timestamp_.load(std::memory_order_acquire);
    if (l >= t) t = l + 1;
    if (last_timestamp_.compare_exchange_strong(l, t, std::memory_order_acq_rel)) return t;
    if (backoff >= 100)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    else if (backoff >= 10)
      std::this_thread::yield();
  }
}

std::string DefaultLogicalClock::debug() const {
  const auto ref = reference();
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now() - ref->instant);
  return fmt::format(
      "DefaultLogicalClock {{ current_timestamp: {}, current_unix_ns: {}, current_time_ns: {} }}",
      last_timestamp_.load(), system_time_ns(),
      ref->unix_ns + static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsed.count())));
}

}  // namespace mervik::kvstore
