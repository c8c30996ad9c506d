#pragma once
// The file-system interface in memory, with a model of what survives a crash: file bytes
// only as far as their last sync, names (creations, renames, removals of files) only as far
// as the last sync_dir of their directory. Directories themselves are durable at once.
//
// Files hold a pointer to their env: the env must outlive every file it opened. All calls
// are thread-safe (one mutex).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/kv-store/env.hpp"

namespace mervik::kvstore {

class MemEnv : public Env {
 public:
  MemEnv() = default;

  Result<FileRef> open(const std::string& path, OpenOptions options) override;
  Result<FileStat> stat(const std::string& path) override;
  Status create_dir_all(const std::string& path) override;
  Result<std::vector<DirEntry>> list_dir(const std::string& path) override;
  Status remove_file(const std::string& path) override;
  Status remove_dir_all(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status set_mode(const std::string& path, std::uint32_t mode) override;
  Status sync_dir(const std::string& path) override;

  // Test helpers: the current bytes of a file, and overwriting them (no durability change).
  Result<Bytes> contents(const std::string& path);
  Status set_contents(const std::string& path, ByteView data);

 protected:
  // Failure hooks for FaultInjectionEnv; called under the env's mutex. `len` may be
  // lowered to make a short write.
  virtual Status before_write(const std::string& path, std::size_t& len);
  virtual Status before_sync(const std::string& path);
  virtual Status before_sync_dir(const std::string& path);
  virtual Status before_rename(const std::string& from, const std::string& to);

  // Drops everything that was not made durable; files opened before keep working on
  // detached copies.
  void drop_unsynced();

 private:
  friend class MemFile;
  struct Node {
    bool is_dir = false;
    Bytes data;
    Bytes durable;
    std::uint32_t mode = 0644;
    const void* lock_owner = nullptr;
    std::string path;  // current name, for the failure hooks
  };
  using NodeRef = std::shared_ptr<Node>;

  NodeRef find(const std::string& path) const;
  std::string path_of(const Node* node) const;

  mutable std::mutex mu_;
  std::map<std::string, NodeRef> live_;
  std::map<std::string, NodeRef> durable_;
};

}  // namespace mervik::kvstore
