#pragma once
// The set of open snapshots: (sequence number, snapshot id) pairs of every live storage
// transaction. Compaction keeps every version that one of them can still see, and the
// commit oracle prunes only below the oldest of them.
//
// Registration reads the visible sequence and inserts under one lock, and compaction reads
// the list under that same lock: a snapshot is either in the list compaction works with,
// or was taken after it and sees at least what compaction saw as visible. Thread-safe.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore {

struct SnapshotRegistration {
  SequenceNumber seq = 0;
  std::uint64_t id = 0;
};

class SnapshotTracker {
 public:
  // Reads `visible` and registers a snapshot at that sequence.
  SnapshotRegistration register_at(const std::atomic<SequenceNumber>& visible);
  void release(const SnapshotRegistration& r);

  // Ascending, without duplicates.
  std::vector<SequenceNumber> sequences() const;
  // The snapshot list together with the visible sequence read under the same lock.
  std::pair<std::vector<SequenceNumber>, SequenceNumber> sequences_and_visible(
      const std::atomic<SequenceNumber>& visible) const;
  // The oldest registered sequence, or `fallback` when none is open.
  SequenceNumber oldest_or(SequenceNumber fallback) const;
  std::size_t size() const;

 private:
  mutable std::mutex mu_;
  std::set<std::pair<SequenceNumber, std::uint64_t>> open_;
  std::uint64_t next_id_ = 0;
};

}  // namespace mervik::kvstore
