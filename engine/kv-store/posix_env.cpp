#include "engine/kv-store/posix_env.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mervik::kvstore {

namespace {

std::unexpected<StorageError> fail_errno(int err) { return fail_io(IoError::from_errno(err)); }

class PosixFile final : public VfsFile {
 public:
  PosixFile(int fd, bool append) : fd_(fd), append_(append) {}
  ~PosixFile() override { ::close(fd_); }

  Result<std::size_t> write(ByteView data) override {
    for (;;) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fail_errno(errno);
    }
  }

  Result<std::uint64_t> seek(SeekFrom from, std::int64_t distance) override {
    const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR
                                                                                       : SEEK_END;
    const off_t r = ::lseek(fd_, distance, whence);
    if (r < 0) return fail_errno(errno);
    return static_cast<std::uint64_t>(r);
  }

  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf.data(), buf.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fail_errno(errno);
    }
  }

  Result<std::size_t> read_to_end(Bytes& out) override {
    std::size_t total = 0;
    std::uint8_t buf[65536];
    for (;;) {
      auto n = read(buf);
      if (!n) return std::unexpected(n.error());
      if (*n == 0) return total;
      out.insert(out.end(), buf, buf + *n);
      total += *n;
    }
  }

  Status lock() override {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return fail_errno(errno);
    return {};
  }

  Status unlock() override {
    if (::flock(fd_, LOCK_UN) != 0) return fail_errno(errno);
    return {};
  }

  Result<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> buf) override {
    for (;;) {
      const ssize_t n = ::pread(fd_, buf.data(), buf.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fail_errno(errno);
    }
  }

  Result<std::size_t> write_at(std::uint64_t offset, ByteView data) override {
    // pwrite on an O_APPEND descriptor appends on Linux; positional writes are not offered
    // on files opened to append.
    if (append_)
      return fail_io(IoError::custom(IoErrorKind::Unsupported,
                                     "positional write on a file opened to append"));
    for (;;) {
      const ssize_t n = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return fail_errno(errno);
    }
  }

  Status sync() override {
    if (::fsync(fd_) != 0) return fail_errno(errno);
    return {};
  }

  Status sync_data() override {
    if (::fdatasync(fd_) != 0) return fail_errno(errno);
    return {};
  }

  Result<std::uint64_t> size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail_errno(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  Status set_len(std::uint64_t len) override {
    if (::ftruncate(fd_, static_cast<off_t>(len)) != 0) return fail_errno(errno);
    return {};
  }

 private:
  int fd_;
  bool append_;
};

Status remove_tree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return fail_errno(errno);
  if (S_ISDIR(st.st_mode)) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return fail_errno(errno);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
    }
    ::closedir(d);
    for (const auto& n : names) {
      if (auto r = remove_tree(path_join(path, n)); !r) return r;
    }
    if (::rmdir(path.c_str()) != 0) return fail_errno(errno);
    return {};
  }
  if (::unlink(path.c_str()) != 0) return fail_errno(errno);
  return {};
}

}  // namespace

Result<FileRef> PosixEnv::open(const std::string& path, OpenOptions o) {
  int flags = O_CLOEXEC;
  if (o.write || o.append)
    flags |= o.read ? O_RDWR : O_WRONLY;
  else
    flags |= O_RDONLY;
  if (o.append) flags |= O_APPEND;
  if (o.create) flags |= O_CREAT;
  if (o.create_new) flags |= O_CREAT | O_EXCL;
  if (o.truncate) flags |= O_TRUNC;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return fail_errno(errno);
  return std::make_shared<PosixFile>(fd, o.append);
}

Result<FileStat> PosixEnv::stat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail_errno(errno);
  return FileStat{S_ISDIR(st.st_mode), static_cast<std::uint64_t>(st.st_size),
                  static_cast<std::uint32_t>(st.st_mode & 07777)};
}

Status PosixEnv::create_dir_all(const std::string& path) {
  if (path.empty()) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail_errno(ENOTDIR);
  }
  const std::string parent = parent_dir(path);
  if (!parent.empty() && parent != path) {
    if (auto r = create_dir_all(parent); !r) return r;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return fail_errno(errno);
  return {};
}

Result<std::vector<DirEntry>> PosixEnv::list_dir(const std::string& path) {
  DIR* d = ::opendir(path.c_str());
  if (!d) return fail_errno(errno);
  std::vector<DirEntry> out;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st {};
      is_dir = ::stat(path_join(path, e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back(DirEntry{e->d_name, is_dir});
  }
  const int err = errno;
  ::closedir(d);
  if (err != 0) return fail_errno(err);
  return out;
}

Status PosixEnv::remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return fail_errno(errno);
  return {};
}

Status PosixEnv::remove_dir_all(const std::string& path) { return remove_tree(path); }

Status PosixEnv::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return fail_errno(errno);
  return {};
}

Status PosixEnv::set_mode(const std::string& path, std::uint32_t mode) {
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) return fail_errno(errno);
  return {};
}

Status PosixEnv::sync_dir(const std::string& path) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail_errno(errno);
  const int r = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (r != 0) return fail_errno(err);
  return {};
}

std::shared_ptr<PosixEnv> posix_env() { return std::make_shared<PosixEnv>(); }

}  // namespace mervik::kvstore
