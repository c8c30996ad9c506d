#include "engine/kv-store/storage_error.hpp"

#include <fmt/format.h>

#include "common/bug.hpp"

namespace mervik::kvstore {

namespace {

using K = StorageError::Kind;

enum class Payload { None, Text, Io, U64, Stall, WalCorruption, Block };

Payload payload_of(K k) {
  switch (k) {
    case K::Io: return Payload::Io;
    case K::Send:
    case K::Receive:
    case K::CorruptedBlock:
    case K::Compression:
    case K::Decompression:
    case K::InvalidFilename:
    case K::CorruptedTableMetadata:
    case K::Wal:
    case K::Other:
    case K::CommitFail:
    case K::LoadManifestFail:
    case K::Corruption:
    case K::ManifestCorruption:
    case K::InvalidArgument:
    case K::InvalidTag:
    case K::BPlusTree: return Payload::Text;
    case K::WriteStall: return Payload::Stall;
    case K::TableIDCollision:
    case K::TableNotFound: return Payload::U64;
    case K::WalCorruption: return Payload::WalCorruption;
    case K::SSTable: return Payload::Block;
    default: return Payload::None;
  }
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string_view name_of(WriteStallReason reason) {
  return reason == WriteStallReason::MemtableLimit ? "MemtableLimit" : "L0FileLimit";
}

std::string_view name_of(StorageError::Kind kind) {
  static constexpr std::string_view kNames[] = {
      "Abort",
      "Io",
      "Send",
      "Receive",
      "CorruptedBlock",
      "Compression",
      "KeyNotInOrder",
      "FilterBlockEmpty",
      "Decompression",
      "InvalidFilename",
      "CorruptedTableMetadata",
      "InvalidTableFormat",
      "TableMetadataNotFound",
      "Wal",
      "BlockNotFound",
      "BatchTooLarge",
      "InvalidBatchRecord",
      "TransactionWriteConflict",
      "TransactionRetry",
      "TransactionClosed",
      "EmptyKey",
      "TransactionWriteOnly",
      "TransactionReadOnly",
      "TransactionWithoutSavepoint",
      "KeyNotFound",
      "WriteStall",
      "ArenaFull",
      "FileDescriptorNotFound",
      "TableIDCollision",
      "TableNotFound",
      "PipelineStall",
      "Other",
      "NoSnapshot",
      "CommitFail",
      "LoadManifestFail",
      "Corruption",
      "ManifestCorruption",
      "InvalidArgument",
      "InvalidTag",
      "BPlusTree",
      "InterleavedIteration",
      "WalCorruption",
      "SSTable",
  };
  return kNames[static_cast<std::size_t>(kind)];
}

StorageError::StorageError(Kind kind) : kind_(kind) {
  if (payload_of(kind) != Payload::None)
    quoms::common::bug(fmt::format("BUG: storage error {} needs its payload", name_of(kind)));
}

StorageError::StorageError(Kind kind, std::string text) : kind_(kind), payload_(std::move(text)) {
  if (payload_of(kind) != Payload::Text)
    quoms::common::bug(fmt::format("BUG: storage error {} carries no text", name_of(kind)));
}

StorageError StorageError::io(IoError e) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::Io;
  s.payload_ = std::make_shared<const IoError>(std::move(e));
  return s;
}

StorageError StorageError::write_stall(WriteStallReason reason) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::WriteStall;
  s.payload_ = reason;
  return s;
}

StorageError StorageError::table_id_collision(std::uint64_t id) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::TableIDCollision;
  s.payload_ = id;
  return s;
}

StorageError StorageError::table_not_found(std::uint64_t id) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::TableNotFound;
  s.payload_ = id;
  return s;
}

StorageError StorageError::wal_corruption(std::uint64_t segment_id, std::uint64_t offset,
                                          std::string message) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::WalCorruption;
  s.payload_ = WalCorruptionInfo{segment_id, offset, std::move(message)};
  return s;
}

StorageError StorageError::sstable(BlockError e) {
  StorageError s(Kind::Abort);
  s.kind_ = Kind::SSTable;
  s.payload_ = std::move(e);
  return s;
}

const IoError* StorageError::io_error() const {
  auto p = std::get_if<std::shared_ptr<const IoError>>(&payload_);
  return p ? p->get() : nullptr;
}

std::uint64_t StorageError::table_id() const {
  auto p = std::get_if<std::uint64_t>(&payload_);
  return p ? *p : 0;
}

WriteStallReason StorageError::stall_reason() const {
  auto p = std::get_if<WriteStallReason>(&payload_);
  return p ? *p : WriteStallReason::MemtableLimit;
}

std::string StorageError::text() const {
  const std::string empty;
  const std::string& t = message() ? *message() : empty;
  switch (kind_) {
    case K::Abort: return "Operation aborted";
    case K::Io: return "IO error: " + io_error()->text();
    case K::Send: return "Send error: " + t;
    case K::Receive: return "Receive error: " + t;
    case K::CorruptedBlock: return "Corrupted block: " + t;
    case K::Compression: return "Compression error: " + t;
    case K::KeyNotInOrder: return "Keys are not in order";
    case K::FilterBlockEmpty: return "Filter block is empty";
    case K::Decompression: return "Decompression error: " + t;
    case K::InvalidFilename: return "Invalid filename: " + t;
    case K::CorruptedTableMetadata: return "Corrupted table metadata: " + t;
    case K::InvalidTableFormat: return "Invalid table format";
    case K::TableMetadataNotFound: return "Table metadata not found";
    case K::Wal: return "WAL error: " + t;
    case K::BlockNotFound: return "Block not found";
    case K::BatchTooLarge: return "Batch too large";
    case K::InvalidBatchRecord: return "Invalid batch record";
    case K::TransactionWriteConflict: return "Transaction write conflict";
    case K::TransactionRetry:
      return "Transaction retry required: snapshot is older than the commit oracle's GC window";
    case K::TransactionClosed: return "Transaction closed";
    case K::EmptyKey: return "Empty key";
    case K::TransactionWriteOnly: return "Transaction is write-only";
    case K::TransactionReadOnly: return "Transaction is read-only";
    case K::TransactionWithoutSavepoint: return "Transaction has no savepoint to rollback to";
    case K::KeyNotFound: return "Key not found";
    case K::WriteStall: return "Write stall: " + std::string(name_of(stall_reason()));
    case K::ArenaFull: return "Memtable arena is full";
    case K::FileDescriptorNotFound: return "File descriptor not found";
    case K::TableIDCollision:
      return fmt::format(
          "CRITICAL ERROR: Table ID collision detected. New table ID {} conflicts with a table "
          "ID in the merge list.",
          table_id());
    case K::TableNotFound: return fmt::format("Table not found: {}", table_id());
    case K::PipelineStall: return "Pipeline stall";
    case K::Other: return "Other error: " + t;
    case K::NoSnapshot: return "No snapshot available";
    case K::CommitFail: return "Commit failed: " + t;
    case K::LoadManifestFail: return "Failed to load manifest: " + t;
    case K::Corruption: return "Data corruption detected: " + t;
    case K::ManifestCorruption: return "Manifest corruption detected: " + t;
    case K::InvalidArgument: return "Invalid argument: " + t;
    case K::InvalidTag: return "Invalid tag: " + t;
    case K::BPlusTree: return "B+ tree error: " + t;
    case K::InterleavedIteration:
      return "Interleaved iteration not supported: cannot mix next() and next_back() on same "
             "iterator";
    case K::WalCorruption: {
      const auto* w = wal_corruption_info();
      return fmt::format("WAL corruption in segment {} at offset {}: {}", w->segment_id, w->offset,
                         w->message);
    }
    case K::SSTable: return "SSTable error: " + block_error()->text();
  }
  return "unknown storage error";
}

std::string StorageError::debug() const {
  const std::string name(name_of(kind_));
  switch (payload_of(kind_)) {
    case Payload::None: return name;
    case Payload::Text: return name + "(" + quoted(*message()) + ")";
    case Payload::Io:
      return fmt::format("{}(Custom {{ kind: {}, error: {} }})", name, describe(io_error()->kind),
                         quoted(io_error()->message));
    case Payload::U64: return fmt::format("{}({})", name, table_id());
    case Payload::Stall: return fmt::format("{} {{ reason: {} }}", name, name_of(stall_reason()));
    case Payload::WalCorruption: {
      const auto* w = wal_corruption_info();
      return fmt::format("{} {{ segment_id: {}, offset: {}, message: {} }}", name, w->segment_id,
                         w->offset, quoted(w->message));
    }
    case Payload::Block: return name + "(" + block_error()->debug() + ")";
  }
  return name;
}

}  // namespace mervik::kvstore
