#pragma once
// First-committer-wins conflict detection on written keys. The oracle remembers, per
// 64-bit XXH3 hash of a written key, the last sequence number of the batch that most
// recently wrote it. A batch conflicts when one of its keys was written after the
// committing transaction's snapshot. Keys are compared by hash only (a hash collision is a
// false conflict, never a missed one). Entries below the GC floor are pruned in bulk at
// most once every 1024 commits; a snapshot older than the floor cannot be validated.
//
// Not thread-safe by itself: the commit pipeline calls it under its write lock.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class CommitOracle {
 public:
  static constexpr std::uint32_t kGcInterval = 1024;

  // TransactionRetry when `read_seq` is below the floor; TransactionWriteConflict when a
  // key hash was committed after `read_seq`.
  Status validate(SequenceNumber read_seq, const std::vector<std::uint64_t>& hashes) const;
  // Records the batch's keys at `last`, then prunes below `candidate` when due.
  void record(const std::vector<std::uint64_t>& hashes, SequenceNumber last,
              SequenceNumber candidate);
  // Forgets a failed batch's keys, unless a later batch wrote them since.
  void forget(const std::vector<std::uint64_t>& hashes, SequenceNumber last);

  SequenceNumber gc_floor() const { return gc_floor_; }
  std::size_t size() const { return recent_.size(); }

 private:
  std::unordered_map<std::uint64_t, SequenceNumber> recent_;
  SequenceNumber gc_floor_ = 0;
  std::uint32_t commits_since_gc_ = 0;
};

}  // namespace mervik::kvstore
