#pragma once
// TempDir: a fresh directory under the system's temporary directory ($TMPDIR when set),
// removed with everything in it when the object goes. Move-only.

#include <filesystem>
#include <string_view>

#include "bench/kv/bench_store.hpp"

namespace quoms::bench {

class TempDir {
 public:
  static BenchResult<TempDir> create(std::string_view prefix);
  // A fresh directory inside this one.
  static BenchResult<TempDir> create_in(const std::filesystem::path& parent,
                                        std::string_view prefix);

  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
  void remove();

  std::filesystem::path path_;
};

}  // namespace quoms::bench
