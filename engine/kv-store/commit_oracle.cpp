#include "engine/kv-store/commit_oracle.hpp"

#include <limits>

namespace mervik::kvstore {

Status CommitOracle::validate(SequenceNumber read_seq,
                              const std::vector<std::uint64_t>& hashes) const {
  if (read_seq < gc_floor_) return fail(StorageError::Kind::TransactionRetry);
  for (auto h : hashes) {
    auto it = recent_.find(h);
    if (it != recent_.end() && it->second > read_seq)
      return fail(StorageError::Kind::TransactionWriteConflict);
  }
  return {};
}

void CommitOracle::record(const std::vector<std::uint64_t>& hashes, SequenceNumber last,
                          SequenceNumber candidate) {
  for (auto h : hashes) recent_[h] = last;
  if (commits_since_gc_ < std::numeric_limits<std::uint32_t>::max()) ++commits_since_gc_;
  if (commits_since_gc_ >= kGcInterval && candidate > gc_floor_) {
    commits_since_gc_ = 0;
    gc_floor_ = candidate;
    std::erase_if(recent_, [&](const auto& e) { return e.second < candidate; });
  }
}

void CommitOracle::forget(const std::vector<std::uint64_t>& hashes, SequenceNumber last) {
  for (auto h : hashes) {
    auto it = recent_.find(h);
    if (it != recent_.end() && it->second == last) recent_.erase(it);
  }
}

}  // namespace mervik::kvstore
