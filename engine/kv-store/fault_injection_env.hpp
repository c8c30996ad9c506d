#pragma once
// An in-memory file system that fails on demand: failed fsync, a disk that runs out of
// space (ENOSPC), short writes, failed renames, and a crash that drops every unsynced byte
// and every unsynced directory change. A rule applies to paths containing `path_filter`
// (all paths when empty). Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/kv-store/mem_env.hpp"

namespace mervik::kvstore {

class FaultInjectionEnv final : public MemEnv {
 public:
  struct Faults {
    std::string path_filter;
    bool fail_sync = false;      // sync/sync_data fail with EIO
    bool fail_sync_dir = false;  // sync_dir fails with EIO
    bool fail_rename = false;    // rename fails with EIO
    bool fail_write = false;     // every write fails with EIO
    // Bytes that may still be written before writes fail with ENOSPC (a write that crosses
    // the limit is cut short).
    std::optional<std::uint64_t> space_left;
    // Largest number of bytes one write call takes (short writes).
    std::optional<std::size_t> max_write_chunk;
  };

  void set_faults(Faults faults);
  void clear_faults() { set_faults(Faults{}); }
  // The machine stops: what was not synced is gone.
  void crash() { drop_unsynced(); }

 protected:
  Status before_write(const std::string& path, std::size_t& len) override;
  Status before_sync(const std::string& path) override;
  Status before_sync_dir(const std::string& path) override;
  Status before_rename(const std::string& from, const std::string& to) override;

 private:
  bool applies(const std::string& path) const;
  mutable std::mutex faults_mu_;
  Faults faults_;
};

}  // namespace mervik::kvstore
