#pragma once
// The two long-lived background tasks of an open store, each on its own thread: the flush
// task writes frozen memtables out (oldest first) and then wakes the compaction task; the
// compaction task runs one compaction pass per wake-up. Wake-ups are single-permit: several
// while a task works collapse into one. A failed pass goes to the store's failure handler
// (which records the background error and closes the write-stall controller); successful
// passes wake stalled writers. `stop` lets work in progress finish, then ends both threads.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

struct BackgroundWork {
  std::function<Status()> flush_oldest;
  std::function<bool()> has_immutables;
  std::function<Result<bool>()> compact;
  std::function<void()> wake_writers;
  std::function<void(const StorageError&, std::uint8_t reason)> failed;
};

// A single-permit notification: one stored permit when nobody waits.
class Notify {
 public:
  void notify();
  // Waits for a permit.
  void wait();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool permit_ = false;
};

class TaskManager {
 public:
  explicit TaskManager(BackgroundWork work);
  ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Wakes the flush task unless it is working (it then finds new memtables itself).
  void wake_flush();
  void wake_compaction();
  void stop();

 private:
  void flush_loop();
  void compaction_loop();

  BackgroundWork work_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> flush_running_{false};
  std::atomic<bool> compaction_running_{false};
  Notify flush_wakeup_;
  Notify compaction_wakeup_;
  std::thread flush_thread_;
  std::thread compaction_thread_;
};

}  // namespace mervik::kvstore
