#pragma once
// How commits become durable, by the datastore's sync mode:
// - Never: nothing forces the log; the operating system writes it back when it chooses.
// - Every: a commit returns only once the log holding it is on stable storage. The
//   CommitCoordinator thread groups concurrent commits so that one forced write serves
//   them all: with fewer than `wait_threshold` waiting it forces at once, with more it
//   lingers up to `timeout` to gather up to `max_batch_size`. It is the pipeline's
//   durability gate, so a batch becomes visible only after it is durable, and a failed
//   forced write fails every commit of its group.
// - Interval: the BackgroundFlusher thread forces the log at a fixed interval; commits do
//   not wait. A failed forced write is logged; the log then refuses later appends, so later
//   commits fail instead of being acknowledged on a log that cannot be made durable.
//
// Both threads end at shutdown: the coordinator answers every request queued before its
// closing flag was set; a request arriving later forces the log itself.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/kv-store/commit_pipeline.hpp"
#include "engine/kv-store/lsm_tree.hpp"

namespace mervik::kvstore {

struct SyncMode {
  enum class Kind : std::uint8_t { Never, Every, Interval };
  Kind kind = Kind::Every;
  std::chrono::nanoseconds interval{0};

  static SyncMode never() { return {Kind::Never, {}}; }
  static SyncMode every() { return {Kind::Every, {}}; }
  static SyncMode every_interval(std::chrono::nanoseconds d) { return {Kind::Interval, d}; }
  // "never", "every", or a duration: digits followed by "ns", "us", "ms", "s" or "m".
  static std::optional<SyncMode> parse(std::string_view text);
};

struct CommitCoordinatorConfig {
  std::uint64_t wait_threshold = 12;
  std::uint64_t max_batch_size = 4096;
  std::chrono::nanoseconds timeout{5'000'000};
};

class CommitCoordinator final : public DurabilityGate {
 public:
  CommitCoordinator(LsmTree& tree, CommitCoordinatorConfig config);
  ~CommitCoordinator() override;

  // Starts the thread ("mervikkv-commit-coordinator"); false when it cannot be started.
  bool start();
  Status wait_durable() override;
  bool closing() const;
  // Sets the closing flag, answers what is queued and joins the thread.
  void shutdown();
  // Forced writes performed so far (one per group).
  std::uint64_t syncs() const { return syncs_.load(); }

 private:
  void run();

  LsmTree& tree_;
  CommitCoordinatorConfig config_;
  mutable std::mutex mu_;
  std::condition_variable wakeup_;
  std::vector<std::promise<Status>> pending_;
  bool closing_ = false;
  std::atomic<std::uint64_t> syncs_{0};
  std::mutex join_mu_;
  std::thread thread_;
};

class BackgroundFlusher {
 public:
  BackgroundFlusher(LsmTree& tree, std::chrono::nanoseconds interval);
  ~BackgroundFlusher();

  // Starts the thread ("mervikkv-background-flusher"); false when it cannot be started.
  bool start();
  void shutdown();

 private:
  void run();

  LsmTree& tree_;
  std::chrono::nanoseconds interval_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool closing_ = false;
  std::mutex join_mu_;
  std::thread thread_;
};

// The log target of the adapter's lines.
inline constexpr std::string_view kAdapterLogTarget = "rudiride::core::kvs::mervikkv";

}  // namespace mervik::kvstore
