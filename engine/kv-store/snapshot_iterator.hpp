#pragma once
// Read views of one snapshot over the merged sources.
//
// SnapshotIterator, the latest-version view: one entry per user key, the newest version
// with a sequence number at or below the snapshot's; keys whose newest visible version is
// a deletion (kinds 0, 1, 5) are left out. Bounds come from the sources' iterators.
//
// HistoryIterator, the history view: every visible version of every user key in
// [lower, upper), newest first going forward (oldest first in reverse). A hard deletion
// (0, 5) hides itself and everything older; a replacement (6) is returned and hides
// everything older; a versioned deletion (1) is skipped (or returned when markers are
// included) and hides nothing.
//
// A version is identified by its user key and timestamp: when the sources hold it twice
// (the memtable it came from and the versioned index), it is returned once.
//
// Both take a user key for `seek`, allow any mix of forward and reverse steps, and return
// entries in stored form. One thread at a time; they hold their sources until dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/merging_iterator.hpp"

namespace mervik::kvstore {

class SnapshotIterator final : public InternalIterator {
 public:
  SnapshotIterator(std::unique_ptr<MergingIterator> merge, SequenceNumber snapshot)
      : merge_(std::move(merge)), seq_(snapshot) {}

  Result<bool> seek(ByteView user_key) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;
  bool valid() const override;
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;

 private:
  Result<bool> settle_forward();
  Result<bool> settle_reverse();
  void reset_state();

  std::unique_ptr<MergingIterator> merge_;
  SequenceNumber seq_;
  Bytes last_user_key_;
  bool has_last_ = false;
  Bytes saved_key_;
  Bytes saved_value_;
  bool saved_valid_ = false;
  bool pending_ = false;
  bool reverse_ = false;
  bool started_ = false;
  bool valid_ = false;
};

class HistoryIterator final : public InternalIterator {
 public:
  HistoryIterator(std::unique_ptr<MergingIterator> merge, SequenceNumber snapshot, Bytes lower,
                  std::optional<Bytes> upper, bool include_markers)
      : merge_(std::move(merge)),
        seq_(snapshot),
        lower_(std::move(lower)),
        upper_(std::move(upper)),
        include_markers_(include_markers) {}

  Result<bool> seek(ByteView user_key) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;
  bool valid() const override;
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;

 private:
  Result<bool> settle_forward();
  Result<bool> fill_reverse();
  void reset_key_state();
  bool past_upper(ByteView user_key) const;

  std::unique_ptr<MergingIterator> merge_;
  SequenceNumber seq_;
  Bytes lower_;
  std::optional<Bytes> upper_;
  bool include_markers_;

  // Forward per-key state.
  Bytes current_key_;
  bool has_current_key_ = false;
  bool seen_first_ = false;
  bool newest_hard_ = false;
  bool older_hidden_ = false;
  std::uint64_t last_timestamp_ = 0;  // of the last version decided, once seen_first_

  // Reverse: the chosen versions of one user key, oldest first.
  std::vector<std::pair<Bytes, Bytes>> buffer_;
  std::optional<std::size_t> pos_;
  bool reverse_ = false;
  bool started_ = false;
  bool valid_ = false;
};

}  // namespace mervik::kvstore
