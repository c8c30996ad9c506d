#pragma once
// StorageError: the one error of every storage-engine operation, with a fixed text per
// kind. Copies are cheap: the I/O payload is shared. `Result<T>` / `Status` are the
// return types of fallible storage operations.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <variant>

#include "engine/kv-store/block_error.hpp"
#include "engine/kv-store/io_error.hpp"

namespace mervik::kvstore {

enum class WriteStallReason : std::uint8_t { MemtableLimit = 0, L0FileLimit = 1 };
std::string_view name_of(WriteStallReason reason);

struct WalCorruptionInfo {
  std::uint64_t segment_id = 0;
  std::uint64_t offset = 0;
  std::string message;
  bool operator==(const WalCorruptionInfo&) const = default;
};

inline constexpr std::string_view kLockPoisoned =
    "Lock poisoned - another thread panicked while holding the lock";

class StorageError {
 public:
  enum class Kind : std::uint8_t {
    Abort,
    Io,
    Send,
    Receive,
    CorruptedBlock,
    Compression,
    KeyNotInOrder,
    FilterBlockEmpty,
    Decompression,
    InvalidFilename,
    CorruptedTableMetadata,
    InvalidTableFormat,
    TableMetadataNotFound,
    Wal,
    BlockNotFound,
    BatchTooLarge,
    InvalidBatchRecord,
    TransactionWriteConflict,
    TransactionRetry,
    TransactionClosed,
    EmptyKey,
    TransactionWriteOnly,
    TransactionReadOnly,
    TransactionWithoutSavepoint,
    KeyNotFound,
    WriteStall,
    ArenaFull,
    FileDescriptorNotFound,
    TableIDCollision,
    TableNotFound,
    PipelineStall,
    Other,
    NoSnapshot,
    CommitFail,
    LoadManifestFail,
    Corruption,
    ManifestCorruption,
    InvalidArgument,
    InvalidTag,
    BPlusTree,
    InterleavedIteration,
    WalCorruption,
    SSTable,
  };

  // A kind without payload (Abort, KeyNotInOrder, ArenaFull, …). A kind that carries a
  // payload given here is a programming error.
  explicit StorageError(Kind kind);
  // A kind whose payload is a text (Other, Corruption, Wal, BPlusTree, …).
  StorageError(Kind kind, std::string text);

  static StorageError io(IoError e);
  static StorageError io_errno(int err) { return io(IoError::from_errno(err)); }
  static StorageError write_stall(WriteStallReason reason);
  static StorageError table_id_collision(std::uint64_t id);
  static StorageError table_not_found(std::uint64_t id);
  static StorageError wal_corruption(std::uint64_t segment_id, std::uint64_t offset,
                                     std::string message);
  static StorageError sstable(BlockError e);
  static StorageError other(std::string text) { return {Kind::Other, std::move(text)}; }
  static StorageError corruption(std::string text) { return {Kind::Corruption, std::move(text)}; }
  static StorageError lock_poisoned() { return other(std::string(kLockPoisoned)); }

  Kind kind() const { return kind_; }
  // Position of the kind in the list above (0 for Abort).
  std::uint8_t index() const { return static_cast<std::uint8_t>(kind_); }

  // Payload accessors; null when the kind carries another payload.
  const std::string* message() const { return std::get_if<std::string>(&payload_); }
  const IoError* io_error() const;
  const BlockError* block_error() const { return std::get_if<BlockError>(&payload_); }
  const WalCorruptionInfo* wal_corruption_info() const {
    return std::get_if<WalCorruptionInfo>(&payload_);
  }
  std::uint64_t table_id() const;
  WriteStallReason stall_reason() const;

  std::string text() const;
  // Variant name with its payload: "Other(\"x\")", "WalCorruption { segment_id: 3, … }".
  std::string debug() const;

 private:
  Kind kind_;
  std::variant<std::monostate, std::string, std::shared_ptr<const IoError>, std::uint64_t,
               WriteStallReason, WalCorruptionInfo, BlockError>
      payload_;
};

std::string_view name_of(StorageError::Kind kind);

template <typename T>
using Result = std::expected<T, StorageError>;
using Status = std::expected<void, StorageError>;

inline std::unexpected<StorageError> fail(StorageError e) { return std::unexpected(std::move(e)); }
inline std::unexpected<StorageError> fail(StorageError::Kind k) {
  return std::unexpected(StorageError(k));
}
inline std::unexpected<StorageError> fail(StorageError::Kind k, std::string text) {
  return std::unexpected(StorageError(k, std::move(text)));
}
inline std::unexpected<StorageError> fail_io(IoError e) {
  return std::unexpected(StorageError::io(std::move(e)));
}
inline std::unexpected<StorageError> fail_block(BlockError e) {
  return std::unexpected(StorageError::sstable(std::move(e)));
}

}  // namespace mervik::kvstore
