#include "engine/kv-store/snapshot_tracker.hpp"

namespace mervik::kvstore {

SnapshotRegistration SnapshotTracker::register_at(const std::atomic<SequenceNumber>& visible) {
  std::lock_guard g(mu_);
  SnapshotRegistration r{visible.load(std::memory_order_acquire), next_id_++};
  open_.emplace(r.seq, r.id);
  return r;
}

void SnapshotTracker::release(const SnapshotRegistration& r) {
  std::lock_guard g(mu_);
  open_.erase({r.seq, r.id});
}

std::vector<SequenceNumber> SnapshotTracker::sequences() const {
  std::lock_guard g(mu_);
  std::vector<SequenceNumber> out;
  for (const auto& [seq, id] : open_)
    if (out.empty() || out.back() != seq) out.push_back(seq);
  return out;
}

std::pair<std::vector<SequenceNumber>, SequenceNumber> SnapshotTracker::sequences_and_visible(
    const std::atomic<SequenceNumber>& visible) const {
  std::lock_guard g(mu_);
  std::vector<SequenceNumber> out;
  for (const auto& [seq, id] : open_)
    if (out.empty() || out.back() != seq) out.push_back(seq);
  return {std::move(out), visible.load(std::memory_order_acquire)};
}

SequenceNumber SnapshotTracker::oldest_or(SequenceNumber fallback) const {
  std::lock_guard g(mu_);
  return open_.empty() ? fallback : open_.begin()->first;
}

std::size_t SnapshotTracker::size() const {
  std::lock_guard g(mu_);
  return open_.size();
}

}  // namespace mervik::kvstore
