#include "engine/kv-store/background_tasks.hpp"

namespace mervik::kvstore {

void Notify::notify() {
  {
    std::lock_guard g(mu_);
    permit_ = true;
  }
  cv_.notify_one();
}

void Notify::wait() {
  std::unique_lock g(mu_);
  cv_.wait(g, [&] { return permit_; });
  permit_ = false;
}

TaskManager::TaskManager(BackgroundWork work) : work_(std::move(work)) {
  flush_thread_ = std::thread([this] { flush_loop(); });
  compaction_thread_ = std::thread([this] { compaction_loop(); });
}

TaskManager::~TaskManager() { stop(); }

void TaskManager::wake_flush() {
  // A frozen memtable that arrives while the task works is seen by its own re-check; but a
  // notification costs nothing, and it closes the gap between that check and going idle.
  flush_wakeup_.notify();
}

void TaskManager::wake_compaction() {
  if (!compaction_running_.load()) compaction_wakeup_.notify();
}

void TaskManager::stop() {
  stop_.store(true);
  flush_wakeup_.notify();
  compaction_wakeup_.notify();
  if (flush_thread_.joinable()) flush_thread_.join();
  if (compaction_thread_.joinable()) compaction_thread_.join();
}

void TaskManager::flush_loop() {
  for (;;) {
    flush_wakeup_.wait();
    if (stop_.load()) return;
    flush_running_.store(true);
    std::uint64_t flushed = 0;
    for (;;) {
      auto r = work_.flush_oldest();
      if (!r) {
        work_.failed(r.error(), 0);
        break;
      }
      work_.wake_writers();
      ++flushed;
      if (!work_.has_immutables() || stop_.load()) break;
    }
    if (flushed > 0) compaction_wakeup_.notify();
    flush_running_.store(false);
  }
}

void TaskManager::compaction_loop() {
  for (;;) {
    compaction_wakeup_.wait();
    if (stop_.load()) return;
    compaction_running_.store(true);
    // Passes repeat while there is work: one pass merges one choice, and a level may need
    // several before it is under its target.
    for (int passes = 0; passes < 64 && !stop_.load(); ++passes) {
      auto r = work_.compact();
      if (!r) {
        work_.failed(r.error(), 1);
        break;
      }
      work_.wake_writers();
      if (!*r) break;
    }
    compaction_running_.store(false);
  }
}

}  // namespace mervik::kvstore
