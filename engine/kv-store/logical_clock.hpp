#pragma once
// The commit timestamp source: nanoseconds since the Unix epoch that never repeat and never
// go backwards, even when the system clock is stepped. System time is re-read once a second
// by a re-anchoring thread; between re-anchorings time advances by the monotonic clock.
// `now` is lock-free apart from its back-off and callable from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace mervik::kvstore {

class LogicalClock {
 public:
  virtual ~LogicalClock() = default;
  virtual std::string debug() const = 0;
  virtual std::uint64_t now() = 0;
};

using LogicalClockRef = std::shared_ptr<LogicalClock>;

class DefaultLogicalClock final : public LogicalClock {
 public:
  explicit DefaultLogicalClock(std::chrono::milliseconds period = std::chrono::seconds(1));
  ~DefaultLogicalClock() override;
  DefaultLogicalClock(const DefaultLogicalClock&) = delete;
  DefaultLogicalClock& operator=(const DefaultLogicalClock&) = delete;

  std::string debug() const override;
  std::uint64_t now() override;

 private:
  struct Reference {
    std::uint64_t unix_ns;
    std::chrono::steady_clock::time_point instant;
  };
  static std::shared_ptr<const Reference> take_reference();
  std::shared_ptr<const Reference> reference() const;
  void reanchor_loop();

  std::atomic<std::uint64_t> last_timestamp_;
  // Replaced whole once a second; readers copy the pointer under the short lock.
  mutable std::mutex ref_mu_;
  std::shared_ptr<const Reference> reference_;
  std::chrono::milliseconds period_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool running_ = true;
  std::thread thread_;
};

// System time in nanoseconds since the epoch; 0 before it.
std::uint64_t system_time_ns();

}  // namespace mervik::kvstore
