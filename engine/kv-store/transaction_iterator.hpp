#pragma once
// A transaction's range reads: its own write set laid over a view of its snapshot.
//
// TransactionRangeIterator: the latest state the transaction sees, one entry per user key
// in [start, end); the transaction's last write of a key wins over the snapshot, and a
// deletion in either hides the key.
//
// TransactionHistoryIterator: every version in [start, end) visible to the transaction
// (the history view of its snapshot), with the transaction's last write of each key as the
// newest version of that key; a key the transaction hard-deleted shows no version at all.
// Versioned-deletion markers are included, so that readers at a version can tell a key
// deleted at that version from one that was not.
//
// Both take a user key for `seek` and allow any mix of forward and reverse steps. They
// borrow the transaction's write set: the transaction must not be written while they live.
// One thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/kv-store/snapshot_iterator.hpp"
#include "engine/kv-store/transaction.hpp"

namespace mervik::kvstore {

using WriteSetView = std::vector<std::pair<const Bytes*, const WriteSetEntry*>>;

class TransactionRangeIterator final : public InternalIterator {
 public:
  // TransactionClosed, TransactionWriteOnly, NoSnapshot, or the errors of the sources.
  static Result<std::unique_ptr<TransactionRangeIterator>> create(const StorageTransaction& tx,
                                                                  ByteView start, ByteView end);

  Result<bool> seek(ByteView user_key) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;
  bool valid() const override { return side_ != Side::None; }
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;
  ByteView user_key() const;

 private:
  enum class Side : std::uint8_t { None, Snapshot, WriteSet };
  TransactionRangeIterator(std::unique_ptr<SnapshotIterator> snap, WriteSetView ws)
      : snap_(std::move(snap)), ws_(std::move(ws)) {}
  Result<bool> merge_step();
  Result<bool> step_snapshot();
  void step_write_set();
  void build_key();

  std::unique_ptr<SnapshotIterator> snap_;
  WriteSetView ws_;
  std::optional<std::size_t> wpos_;
  Bytes key_buf_;
  Side side_ = Side::None;
  bool same_key_ = false;
  bool forward_ = true;
  bool started_ = false;
};

class TransactionHistoryIterator final : public InternalIterator {
 public:
  // As TransactionRangeIterator, and InvalidArgument "Versioning not enabled" on a store
  // that keeps no versions.
  static Result<std::unique_ptr<TransactionHistoryIterator>> create(const StorageTransaction& tx,
                                                                    ByteView start, ByteView end);

  Result<bool> seek(ByteView user_key) override;
  Result<bool> seek_to_first() override;
  Result<bool> seek_to_last() override;
  Result<bool> next() override;
  Result<bool> prev() override;
  bool valid() const override { return side_ != Side::None; }
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;
  ByteView user_key() const;
  // Whether the current version is the transaction's own write (newer than every version
  // of the snapshot, whatever version a reader asks for).
  bool on_own_write() const { return side_ == Side::WriteSet; }

 private:
  enum class Side : std::uint8_t { None, Snapshot, WriteSet };
  struct BytesHash {
    std::size_t operator()(const Bytes& b) const noexcept;
  };
  TransactionHistoryIterator(std::unique_ptr<HistoryIterator> snap, WriteSetView ws,
                             std::unordered_set<Bytes, BytesHash> deleted)
      : snap_(std::move(snap)), ws_(std::move(ws)), deleted_(std::move(deleted)) {}
  Result<bool> merge_step();
  Result<bool> step_snapshot();
  void step_write_set();
  void build_key();
  // Whether the write-set entry comes before the snapshot's version of the same key.
  bool write_set_first() const;

  std::unique_ptr<HistoryIterator> snap_;
  WriteSetView ws_;
  std::unordered_set<Bytes, BytesHash> deleted_;
  std::optional<std::size_t> wpos_;
  Bytes key_buf_;
  Side side_ = Side::None;
  bool same_version_ = false;
  bool forward_ = true;
  bool started_ = false;
};

}  // namespace mervik::kvstore
