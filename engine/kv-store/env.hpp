#pragma once
// The file-system interface through which every storage-engine file is read and written.
//
// `VfsFile` is one open file, shared by reference (`FileRef`); it is closed when the last
// holder lets go. Positional reads and writes (read_at / write_at) ignore the file position
// and may run from many threads at once; write/seek/read use the position and belong to
// one thread at a time. Every failure is StorageError::Io carrying the system's error.
//
// `Env` opens files and changes directories. Implementations: PosixEnv (the real disk),
// MemEnv (in memory), FaultInjectionEnv (in memory with injected failures and crashes).
// Durability contract: data reaches stable storage only through sync/sync_data, and a
// created, renamed or removed name only through sync_dir of its parent directory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

enum class SeekFrom : std::uint8_t { Start, Current, End };

class VfsFile {
 public:
  virtual ~VfsFile() = default;
  VfsFile() = default;
  VfsFile(const VfsFile&) = delete;
  VfsFile& operator=(const VfsFile&) = delete;

  // At the current position (at the end for files opened to append); may write fewer bytes.
  virtual Result<std::size_t> write(ByteView data) = 0;
  virtual Result<std::uint64_t> seek(SeekFrom from, std::int64_t distance) = 0;
  virtual Result<std::size_t> read(std::span<std::uint8_t> buf) = 0;
  // Appends everything from the current position to the end to `out`; returns the count.
  virtual Result<std::size_t> read_to_end(Bytes& out) = 0;
  // Exclusive whole-file lock; fails at once (kind WouldBlock) when another holder has it.
  virtual Status lock() = 0;
  virtual Status unlock() = 0;
  // One read at `offset`: fewer bytes near the end, 0 at or past it.
  virtual Result<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> buf) = 0;
  // One write at `offset`; may write fewer bytes.
  virtual Result<std::size_t> write_at(std::uint64_t offset, ByteView data) = 0;
  // Data and metadata to the device.
  virtual Status sync() = 0;
  // Data (and the size) to the device.
  virtual Status sync_data() = 0;
  virtual Result<std::uint64_t> size() = 0;
  virtual Status set_len(std::uint64_t len) = 0;

  // Loops over short writes; an empty write of a non-empty buffer is WriteZero.
  Status write_all(ByteView data);
  Status write_all_at(std::uint64_t offset, ByteView data);
  // Reads until `buf` is full or the end of the file; returns the count read.
  Result<std::size_t> read_full_at(std::uint64_t offset, std::span<std::uint8_t> buf);
  // Exactly buf.size() bytes or Io "failed to fill whole buffer".
  Status read_exact_at(std::uint64_t offset, std::span<std::uint8_t> buf);
};

using FileRef = std::shared_ptr<VfsFile>;

struct OpenOptions {
  bool read = true;
  bool write = false;
  bool append = false;
  bool create = false;
  bool truncate = false;
  bool create_new = false;  // fail with AlreadyExists when the file exists

  static OpenOptions read_only() { return {}; }
  static OpenOptions read_write_create() { return {true, true, false, true, false, false}; }
  static OpenOptions append_create() { return {true, true, true, true, false, false}; }
  static OpenOptions create_truncate() { return {true, true, false, true, true, false}; }
};

struct DirEntry {
  std::string name;
  bool is_dir = false;
};

struct FileStat {
  bool is_dir = false;
  std::uint64_t size = 0;
  std::uint32_t mode = 0;
};

class Env {
 public:
  virtual ~Env() = default;
  Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  virtual Result<FileRef> open(const std::string& path, OpenOptions options) = 0;
  virtual Result<FileStat> stat(const std::string& path) = 0;
  virtual Status create_dir_all(const std::string& path) = 0;
  virtual Result<std::vector<DirEntry>> list_dir(const std::string& path) = 0;
  virtual Status remove_file(const std::string& path) = 0;
  // Removes a directory with everything in it; a missing directory is NotFound.
  virtual Status remove_dir_all(const std::string& path) = 0;
  // Replaces `to` atomically when it exists.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  virtual Status set_mode(const std::string& path, std::uint32_t mode) = 0;
  // Makes the directory's entries (creations, renames, removals) durable.
  virtual Status sync_dir(const std::string& path) = 0;

  bool exists(const std::string& path) { return stat(path).has_value(); }
};

using EnvRef = std::shared_ptr<Env>;

// "a/b" from "a" and "b"; an empty base gives the name alone.
std::string path_join(std::string_view base, std::string_view name);
// The directory part of a path ("" when it has none).
std::string parent_dir(std::string_view path);
std::string file_name(std::string_view path);

// Reads a whole file into memory.
Result<Bytes> read_file(Env& env, const std::string& path);

}  // namespace mervik::kvstore
