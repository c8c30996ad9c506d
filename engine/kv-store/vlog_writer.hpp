#pragma once
// The writing side of one value-log file: an 8 KiB buffer over the file opened to append,
// the write offset (header, records and buffered bytes) and a second handle for readers.
// Records in the buffer are invisible to readers until `flush` or `sync`. Used under the
// value log's write lock only.

#include <cstdint>
#include <string>

#include "engine/kv-store/env.hpp"

namespace mervik::kvstore {

class VLogWriter {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  // Opens `path` to append, creating it (and making its name durable) when absent; writes
  // the header when the file is new or empty, else continues at its size.
  static Result<VLogWriter> create(Env& env, const std::string& path, std::uint32_t file_id,
                                   std::uint64_t max_file_size);

  VLogWriter(VLogWriter&&) = default;
  VLogWriter& operator=(VLogWriter&&) = default;
  ~VLogWriter();

  Status write(ByteView bytes);
  Status flush();
  Status sync();

  std::uint64_t write_offset() const { return write_offset_; }
  std::uint64_t bytes_written() const { return bytes_written_; }
  std::uint32_t file_id() const { return file_id_; }
  const FileRef& reader() const { return reader_; }
  // After a failed write the file's end is unknown: the value log starts a new file.
  bool failed() const { return failed_; }
  void advance(std::uint64_t n) {
    write_offset_ += n;
    bytes_written_ += n;
  }

 private:
  VLogWriter() = default;

  FileRef file_;
  FileRef reader_;
  Bytes buffer_;
  std::uint64_t write_offset_ = 0;
  std::uint64_t bytes_written_ = 0;
  std::uint32_t file_id_ = 0;
  bool failed_ = false;
};

}  // namespace mervik::kvstore
