#pragma once
// Merges the children (sources of one snapshot) into one stream of internal keys, in both
// directions. The current child is found by a linear scan; on equal keys the earlier child
// wins (the active memtable over frozen ones, memtables over tables, shallower tables over
// deeper ones). A change of direction repositions every child around the current key.
// Holds its sources for as long as it lives. One thread at a time.

#include <memory>
#include <optional>
#include <vector>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_iterator.hpp"
#include "engine/kv-store/snapshot_sources.hpp"

namespace mervik::kvstore {

class MergingIterator final : public InternalIterator {
 public:
  MergingIterator(std::vector<std::unique_ptr<InternalIterator>> children, ComparatorRef cmp,
                  std::shared_ptr<const SnapshotSources> sources = nullptr);

  Result<bool> seek(ByteView target) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;
  bool valid() const override;
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;

  // The value log stored values may point into (null when the sources have none).
  VLog* vlog() const { return sources_ ? sources_->vlog.get() : nullptr; }

  // The order of the children's keys.
  const ComparatorRef& comparator() const { return cmp_; }

  // Builds the children over [range.lower, range.upper) of every source, in source order,
  // ordered by InternalKeyComparator.
  static std::unique_ptr<MergingIterator> over(std::shared_ptr<const SnapshotSources> sources,
                                               const UserKeyRange& range);
  // The merge a history view reads: as `over`, except that with a versioned index the index
  // stands in for the tables and the order is TimestampComparator's. The index may then hold
  // a version a memtable still holds too (a flush in between, or a replayed log): equal
  // keys come out next to each other, and the history view keeps one.
  static std::unique_ptr<MergingIterator> over_history(
      std::shared_ptr<const SnapshotSources> sources, const UserKeyRange& range);

 private:
  void choose(bool forward);
  template <typename Op>
  Result<bool> position_all(bool forward, Op op);

  std::vector<std::unique_ptr<InternalIterator>> children_;
  ComparatorRef cmp_;
  std::shared_ptr<const SnapshotSources> sources_;
  std::optional<std::size_t> current_;
  bool forward_ = true;
  bool positioned_ = false;
};

}  // namespace mervik::kvstore
