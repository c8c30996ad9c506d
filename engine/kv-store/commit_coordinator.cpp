#include "engine/kv-store/commit_coordinator.hpp"

#include <pthread.h>

#include <charconv>

#include "common/logging.hpp"

namespace mervik::kvstore {

namespace {

// Thread names are cut to the 15 bytes the system keeps.
void name_thread(std::thread& t, std::string_view name) {
  std::string n(name.substr(0, 15));
  (void)pthread_setname_np(t.native_handle(), n.c_str());
}

}  // namespace

std::optional<SyncMode> SyncMode::parse(std::string_view text) {
  if (text == "never") return never();
  if (text == "every") return every();
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || p == text.data()) return std::nullopt;
  const std::string_view unit(p, static_cast<std::size_t>(text.data() + text.size() - p));
  using namespace std::chrono;
  if (unit == "ns") return every_interval(nanoseconds(n));
  if (unit == "us") return every_interval(duration_cast<nanoseconds>(microseconds(n)));
  if (unit == "ms") return every_interval(duration_cast<nanoseconds>(milliseconds(n)));
  if (unit == "s") return every_interval(duration_cast<nanoseconds>(seconds(n)));
  if (unit == "m") return every_interval(duration_cast<nanoseconds>(minutes(n)));
  return std::nullopt;
}

// ----------------------------------------------------------------- CommitCoordinator

CommitCoordinator::CommitCoordinator(LsmTree& tree, CommitCoordinatorConfig config)
    : tree_(tree), config_(config) {
  if (config_.max_batch_size == 0) config_.max_batch_size = 1;
}

CommitCoordinator::~CommitCoordinator() { shutdown(); }

bool CommitCoordinator::start() {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    return false;
  }
  name_thread(thread_, "mervikkv-commit-coordinator");
  return true;
}

bool CommitCoordinator::closing() const {
  std::lock_guard g(mu_);
  return closing_;
}

Status CommitCoordinator::wait_durable() {
  std::future<Status> reply;
  {
    std::unique_lock g(mu_);
    if (closing_) {
      g.unlock();
      // Nobody gathers any more: this commit forces the log itself.
      return tree_.sync_wal();
    }
    std::promise<Status> p;
    reply = p.get_future();
    const bool was_empty = pending_.empty();
    pending_.push_back(std::move(p));
    if (was_empty) wakeup_.notify_one();
  }
  return reply.get();
}

void CommitCoordinator::shutdown() {
  {
    std::lock_guard g(mu_);
    closing_ = true;
  }
  wakeup_.notify_all();
  std::lock_guard j(join_mu_);
  if (thread_.joinable()) thread_.join();
}

void CommitCoordinator::run() {
  std::vector<std::promise<Status>> group;
  group.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(config_.max_batch_size, 65536)));
  const auto take = [&](std::size_t room) {
    const std::size_t n = std::min(room, pending_.size());
    for (std::size_t i = 0; i < n; ++i) group.push_back(std::move(pending_[i]));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  };
  for (;;) {
    {
      std::unique_lock g(mu_);
      wakeup_.wait(g, [&] { return !pending_.empty() || closing_; });
      if (pending_.empty()) return;  // closing, and every queued request was answered
      take(static_cast<std::size_t>(config_.max_batch_size));
      if (group.size() >= config_.wait_threshold && group.size() < config_.max_batch_size) {
        const auto deadline = std::chrono::steady_clock::now() + config_.timeout;
        while (group.size() < config_.max_batch_size && !closing_) {
          if (!wakeup_.wait_until(g, deadline, [&] { return !pending_.empty() || closing_; })) break;
          take(static_cast<std::size_t>(config_.max_batch_size) - group.size());
        }
      }
    }
    Status s = tree_.sync_wal();
    syncs_.fetch_add(1);
    for (auto& p : group) p.set_value(s);
    group.clear();
  }
}

// ----------------------------------------------------------------- BackgroundFlusher

BackgroundFlusher::BackgroundFlusher(LsmTree& tree, std::chrono::nanoseconds interval)
    : tree_(tree), interval_(interval) {}

BackgroundFlusher::~BackgroundFlusher() { shutdown(); }

bool BackgroundFlusher::start() {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    return false;
  }
  name_thread(thread_, "mervikkv-background-flusher");
  return true;
}

void BackgroundFlusher::shutdown() {
  {
    std::lock_guard g(mu_);
    closing_ = true;
  }
  wake_.notify_all();
  std::lock_guard j(join_mu_);
  if (thread_.joinable()) thread_.join();
}

void BackgroundFlusher::run() {
  for (;;) {
    {
      std::unique_lock g(mu_);
      wake_.wait_for(g, interval_, [&] { return closing_; });
      if (closing_) return;
    }
    if (auto s = tree_.sync_wal(); !s)
      quoms::common::log(spdlog::level::err, kAdapterLogTarget, "Failed to flush WAL: " + s.error().text());
  }
}

}  // namespace mervik::kvstore
