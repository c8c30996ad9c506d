#pragma once
// Reads the logical records of one log segment back, block by block, checking every
// fragment's checksum and sequence. The end of the segment (also a file that ends inside a
// header or between the fragments of a record) is an error of kind unexpected end of file;
// every other failure is a Corruption with the reader's position. Failures are sticky.
// One reader belongs to one thread.

#include <cstdint>
#include <optional>
#include <utility>

#include "engine/kv-store/env.hpp"
#include "engine/kv-store/wal_error.hpp"
#include "engine/kv-store/wal_format.hpp"

namespace mervik::kvstore {

class CorruptionReporter {
 public:
  virtual ~CorruptionReporter() = default;
  virtual void corruption(std::size_t bytes, const std::string& reason, std::uint64_t segment_id) = 0;
};

struct WalRecord {
  Bytes data;
  std::uint64_t position = 0;  // file offset just after the record
};

class WalReader {
 public:
  WalReader(FileRef file, CorruptionReporter* reporter, std::uint64_t segment_id);

  WalResult<WalRecord> read_record();

  // File offset of the cursor: bytes read so far minus bytes not yet consumed.
  std::uint64_t position() const { return bytes_read_ - (valid_ - cursor_); }
  WalCompression compression() const { return compression_; }

 private:
  WalResult<bool> fill_block();
  WalError fail(WalError e);

  FileRef file_;
  CorruptionReporter* reporter_;
  std::uint64_t segment_id_;
  Bytes block_;
  std::size_t valid_ = 0;
  std::size_t cursor_ = 0;
  std::uint64_t bytes_read_ = 0;
  bool eof_ = false;
  bool read_failed_ = false;
  WalCompression compression_ = WalCompression::None;
  Bytes record_;
  std::optional<WalError> error_;
};

// Decompresses one stored record of an LZ4 segment: u32 little-endian length, then one LZ4
// block. The declared length is bounded by what the input can expand to.
WalResult<Bytes> decompress_wal_record(ByteView stored);

}  // namespace mervik::kvstore
