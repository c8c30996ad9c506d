#pragma once
// StorageTransaction: the unit of work of an LsmTree. It reads one consistent snapshot (the
// visible sequence when it began, registered with the tree so that compaction keeps what it
// sees) and buffers its writes in a private write set; nothing reaches the log or the
// memtable before commit. Commit turns the write set into one batch, in the order the
// writes were made, and hands it to the commit pipeline: first committer wins on written
// keys (snapshot isolation); reads are never validated.
//
// Save points: each write carries the save-point depth it was made at; rolling back a save
// point removes the writes of the current depth, so an earlier value of a key shows again.
//
// Not thread-safe: the adapter serialises access (shared for reads, exclusive for writes).
// Iterators borrow the write set: no write may happen while one lives.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/lsm_tree.hpp"

namespace mervik::kvstore {

struct WriteSetEntry {
  Bytes key;
  std::optional<Bytes> value;   // absent for deletions
  std::uint64_t timestamp = 0;  // 0: stamped at commit
  std::uint32_t savepoint_number = 0;
  std::uint32_t write_number = 0;
  std::uint8_t kind = static_cast<std::uint8_t>(InternalKeyKind::Set);
};

using WriteSet = std::map<Bytes, std::vector<WriteSetEntry>>;

enum class TransactionMode : std::uint8_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

class StorageTransaction {
 public:
  static std::unique_ptr<StorageTransaction> begin(LsmTreeRef tree, bool read_only);
  ~StorageTransaction();
  StorageTransaction(const StorageTransaction&) = delete;
  StorageTransaction& operator=(const StorageTransaction&) = delete;

  // TransactionClosed, TransactionReadOnly, BatchTooLarge, or the pipeline's errors. A
  // transaction that wrote nothing closes and succeeds. On failure it stays open with an
  // empty write set.
  Status commit();
  // Closes it, discards the write set and releases the snapshot.
  void rollback();

  // TransactionReadOnly, TransactionClosed, EmptyKey; otherwise the entry joins its key's
  // list (replacing the last entry made at the same save-point depth).
  Status write_entry(WriteSetEntry entry);
  // The number for the next write (pre-incremented: the first is 1).
  std::uint32_t next_write_number() { return ++write_counter_; }

  // The value as this transaction sees it: its own last write of the key, else the snapshot.
  Result<std::optional<Bytes>> get(ByteView key) const;
  // The value the key had at `timestamp` (a versioned store only).
  Result<std::optional<Bytes>> get_at_version(ByteView key, std::uint64_t timestamp) const;

  Status new_savepoint();
  Status rollback_to_savepoint();

  bool closed() const { return closed_; }
  TransactionMode mode() const { return mode_; }
  SequenceNumber read_seq() const { return read_seq_; }
  bool has_snapshot() const { return registration_.has_value(); }
  std::uint32_t savepoints() const { return savepoints_; }
  const WriteSet& write_set() const { return write_set_; }
  std::size_t key_count() const { return write_set_.size(); }
  const LsmTreeRef& tree() const { return tree_; }
  // Forces the log as part of this commit (off by default: the adapter's sync mode decides).
  void set_durable(bool durable) { durable_ = durable; }

 private:
  StorageTransaction(LsmTreeRef tree, SnapshotRegistration reg, TransactionMode mode);
  void release_snapshot();

  LsmTreeRef tree_;
  std::optional<SnapshotRegistration> registration_;
  WriteSet write_set_;
  SequenceNumber read_seq_;
  std::uint32_t savepoints_ = 0;
  std::uint32_t write_counter_ = 0;
  TransactionMode mode_;
  bool durable_ = false;
  bool closed_ = false;
};

}  // namespace mervik::kvstore
