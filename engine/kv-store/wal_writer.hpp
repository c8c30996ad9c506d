#pragma once
// Appends logical records to one log segment, fragmenting them into 32 KiB blocks.
//
// Not thread-safe: the store serialises appends, syncs and rotation under its log lock.
// `add_record` writes the record's bytes to the file but does not sync; `sync` makes
// everything written so far durable. A failed append truncates the file back to where the
// record began, so no torn record is ever followed by acknowledged ones; if even that fails
// the writer refuses further appends. After a failed sync nothing about the file's durable
// state is known, so the writer returns that failure from every later append and sync.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/kv-store/env.hpp"
#include "engine/kv-store/wal_error.hpp"
#include "engine/kv-store/wal_format.hpp"

namespace mervik::kvstore {

class WalWriter {
 public:
  // Opens or creates segment `segment_id` in `dir` for appending. An existing file
  // continues at block offset size % 32768 with the compression named by its first record;
  // a new or empty one gets the compression record first when `options` ask for it. A new
  // file's name is made durable (the directory is synced).
  static WalResult<WalWriter> open(Env& env, const std::string& dir, std::uint64_t segment_id,
                                   const WalOptions& options);

  WalWriter(WalWriter&&) = default;
  WalWriter& operator=(WalWriter&&) = default;
  ~WalWriter();

  WalResult<void> add_record(ByteView data);
  // Writes one physical record into the buffer.
  WalResult<void> emit_record(WalRecordType type, ByteView payload);
  // Writes the buffer to the file (no sync).
  WalResult<void> flush();
  // Flushes and, when dirty, forces the file to stable storage.
  WalResult<void> sync();
  // Marks the writer closed (twice does nothing) and syncs it when dirty.
  WalResult<void> close();

  std::uint64_t segment_id() const { return segment_id_; }
  const std::string& path() const { return path_; }
  std::size_t block_offset() const { return block_offset_; }
  WalCompression compression() const { return compression_; }
  bool dirty() const { return dirty_; }
  bool closed() const { return closed_; }
  // Bytes in the file and in the buffer.
  std::uint64_t size() const { return file_size_ + buffer_.size(); }
  // A shared handle on the segment file (for syncing outside the log lock).
  const FileRef& file() const { return file_; }

 private:
  WalWriter() = default;

  FileRef file_;
  std::string path_;
  std::uint64_t segment_id_ = 0;
  Bytes buffer_;
  std::size_t block_offset_ = 0;
  std::uint64_t file_size_ = 0;
  WalCompression compression_ = WalCompression::None;
  bool dirty_ = false;
  bool closed_ = false;
  std::optional<WalError> failed_;
};

}  // namespace mervik::kvstore
