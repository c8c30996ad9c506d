#pragma once
// The value log: append-only files in one directory holding values too long for the
// tables, addressed by 25-byte value pointers. Appends and syncs are serialised by the
// write lock; the file-handle and file-path maps have their own locks, so readers resolve
// pointers on any thread with positional reads. Shared by reference.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/kv-store/block_cache.hpp"
#include "engine/kv-store/env.hpp"
#include "engine/kv-store/value_location.hpp"
#include "engine/kv-store/vlog_writer.hpp"

namespace mervik::kvstore {

struct VLogOptions {
  std::uint64_t max_file_size = 256ull << 20;
  bool verify_checksums = false;
  std::shared_ptr<BlockCache> block_cache;
};

class VLog {
 public:
  // Scans `dir` (created when missing): files named by a u32 id (20 digits, ".vlog") are
  // checked and registered; the writer continues the highest one.
  static Result<std::shared_ptr<VLog>> open(EnvRef env, std::string dir, VLogOptions options);

  VLog(const VLog&) = delete;
  VLog& operator=(const VLog&) = delete;

  // Appends (key, value) as one record and returns its pointer; starts a new file when the
  // active one has reached the maximum size.
  Result<ValuePointer> append(ByteView key, ByteView value);
  // Makes every appended record durable.
  Status sync();

  // The value a pointer names, with the size (and, when configured, checksum) checks.
  // Errors are wrapped as Other "Failed to resolve value from VLog: … ValuePointer: …".
  Result<Bytes> read(const ValuePointer& pointer);

  // Registered files below `threshold` other than the active one.
  std::vector<std::uint32_t> obsolete_file_ids(std::uint32_t threshold) const;
  // Forgets the files and deletes them (a failed deletion is ignored).
  void retire_files(const std::vector<std::uint32_t>& ids);

  std::uint32_t next_file_id() const { return next_file_id_.load(std::memory_order_acquire); }
  std::uint32_t active_file_id() const { return active_file_id_.load(std::memory_order_acquire); }
  std::vector<std::uint32_t> file_ids() const;
  const std::string& dir() const { return dir_; }

 private:
  VLog(EnvRef env, std::string dir, VLogOptions options)
      : env_(std::move(env)), dir_(std::move(dir)), options_(std::move(options)) {}

  Result<FileRef> handle_for(const ValuePointer& p);
  Result<Bytes> read_unwrapped(const ValuePointer& p);

  EnvRef env_;
  std::string dir_;
  VLogOptions options_;

  std::shared_mutex writer_mu_;
  std::optional<VLogWriter> writer_;

  mutable std::shared_mutex files_mu_;
  std::map<std::uint32_t, FileRef> files_;
  mutable std::shared_mutex paths_mu_;
  std::map<std::uint32_t, std::string> paths_;

  std::atomic<std::uint32_t> next_file_id_{1};
  std::atomic<std::uint32_t> active_file_id_{0};
};

using VLogRef = std::shared_ptr<VLog>;

// The user value of a stored value location: the inline payload, or the value the pointer
// names (Other "VLog not available for pointer resolution" without a value log).
Result<Bytes> resolve_value(VLog* vlog, ByteView stored);

}  // namespace mervik::kvstore
