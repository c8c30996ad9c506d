#pragma once
// The file-system interface on the real disk: pread/pwrite, fdatasync/fsync, flock and
// fsync of directories.

#include "engine/kv-store/env.hpp"

namespace mervik::kvstore {

class PosixEnv final : public Env {
 public:
  Result<FileRef> open(const std::string& path, OpenOptions options) override;
  Result<FileStat> stat(const std::string& path) override;
  Status create_dir_all(const std::string& path) override;
  Result<std::vector<DirEntry>> list_dir(const std::string& path) override;
  Status remove_file(const std::string& path) override;
  Status remove_dir_all(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status set_mode(const std::string& path, std::uint32_t mode) override;
  Status sync_dir(const std::string& path) override;
};

std::shared_ptr<PosixEnv> posix_env();

}  // namespace mervik::kvstore
