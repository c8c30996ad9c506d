#include "engine/kv-store/mem_env.hpp"

#include <cerrno>
#include <cstring>
#include <set>

namespace mervik::kvstore {

namespace {

std::unexpected<StorageError> fail_errno(int err) { return fail_io(IoError::from_errno(err)); }

std::string normalize(std::string_view p) {
  std::string out;
  out.reserve(p.size());
  for (char c : p) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  while (out.size() > 2 && out.starts_with("./")) out.erase(0, 2);
  return out;
}

bool is_under(const std::string& path, const std::string& dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/';
}

}  // namespace

class MemFile final : public VfsFile {
 public:
  MemFile(MemEnv* env, MemEnv::NodeRef node, bool append, bool readable, bool writable)
      : env_(env), node_(std::move(node)), append_(append), readable_(readable),
        writable_(writable) {}

  ~MemFile() override {
    std::lock_guard g(env_->mu_);
    if (node_->lock_owner == this) node_->lock_owner = nullptr;
  }

  Result<std::size_t> write(ByteView data) override {
    std::lock_guard g(env_->mu_);
    if (append_) pos_ = node_->data.size();
    auto n = write_locked(pos_, data);
    if (n) pos_ += *n;
    return n;
  }

  Result<std::uint64_t> seek(SeekFrom from, std::int64_t distance) override {
    std::lock_guard g(env_->mu_);
    std::int64_t base = from == SeekFrom::Start     ? 0
                        : from == SeekFrom::Current ? static_cast<std::int64_t>(pos_)
                                                    : static_cast<std::int64_t>(node_->data.size());
    if (base + distance < 0) return fail_errno(EINVAL);
    pos_ = static_cast<std::uint64_t>(base + distance);
    return pos_;
  }

  Result<std::size_t> read(std::span<std::uint8_t> buf) override {
    std::lock_guard g(env_->mu_);
    auto n = read_locked(pos_, buf);
    if (n) pos_ += *n;
    return n;
  }

  Result<std::size_t> read_to_end(Bytes& out) override {
    std::lock_guard g(env_->mu_);
    if (!readable_) return fail_errno(EBADF);
    if (pos_ >= node_->data.size()) return std::size_t{0};
    const std::size_t n = node_->data.size() - pos_;
    out.insert(out.end(), node_->data.begin() + static_cast<std::ptrdiff_t>(pos_),
               node_->data.end());
    pos_ += n;
    return n;
  }

  Status lock() override {
    std::lock_guard g(env_->mu_);
    if (node_->lock_owner != nullptr && node_->lock_owner != this) return fail_errno(EWOULDBLOCK);
    node_->lock_owner = this;
    return {};
  }

  Status unlock() override {
    std::lock_guard g(env_->mu_);
    if (node_->lock_owner == this) node_->lock_owner = nullptr;
    return {};
  }

  Result<std::size_t> read_at(std::uint64_t offset, std::span<std::uint8_t> buf) override {
    std::lock_guard g(env_->mu_);
    return read_locked(offset, buf);
  }

  Result<std::size_t> write_at(std::uint64_t offset, ByteView data) override {
    std::lock_guard g(env_->mu_);
    if (append_)
      return fail_io(IoError::custom(IoErrorKind::Unsupported,
                                     "positional write on a file opened to append"));
    return write_locked(offset, data);
  }

  Status sync() override { return sync_data(); }

  Status sync_data() override {
    std::lock_guard g(env_->mu_);
    if (auto r = env_->before_sync(env_->path_of(node_.get())); !r) return r;
    node_->durable = node_->data;
    return {};
  }

  Result<std::uint64_t> size() override {
    std::lock_guard g(env_->mu_);
    return node_->data.size();
  }

  Status set_len(std::uint64_t len) override {
    std::lock_guard g(env_->mu_);
    if (!writable_) return fail_errno(EBADF);
    node_->data.resize(len);
    return {};
  }

 private:
  Result<std::size_t> read_locked(std::uint64_t offset, std::span<std::uint8_t> buf) {
    if (!readable_) return fail_errno(EBADF);
    if (offset >= node_->data.size()) return std::size_t{0};
    const std::size_t n = std::min<std::size_t>(buf.size(), node_->data.size() - offset);
    std::memcpy(buf.data(), node_->data.data() + offset, n);
    return n;
  }

  Result<std::size_t> write_locked(std::uint64_t offset, ByteView data) {
    if (!writable_) return fail_errno(EBADF);
    std::size_t len = data.size();
    if (auto r = env_->before_write(env_->path_of(node_.get()), len); !r)
      return std::unexpected(r.error());
    if (node_->data.size() < offset + len) node_->data.resize(offset + len);
    std::memcpy(node_->data.data() + offset, data.data(), len);
    return len;
  }

  MemEnv* env_;
  MemEnv::NodeRef node_;
  bool append_;
  bool readable_;
  bool writable_;
  std::uint64_t pos_ = 0;
};

Status MemEnv::before_write(const std::string&, std::size_t&) { return {}; }
Status MemEnv::before_sync(const std::string&) { return {}; }
Status MemEnv::before_sync_dir(const std::string&) { return {}; }
Status MemEnv::before_rename(const std::string&, const std::string&) { return {}; }

MemEnv::NodeRef MemEnv::find(const std::string& path) const {
  auto it = live_.find(path);
  return it == live_.end() ? nullptr : it->second;
}

std::string MemEnv::path_of(const Node* node) const { return node->path; }

Result<FileRef> MemEnv::open(const std::string& raw, OpenOptions o) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  NodeRef node = find(path);
  if (node && node->is_dir) {
    if (o.write || o.append) return fail_errno(EISDIR);
  } else if (node) {
    if (o.create_new) return fail_errno(EEXIST);
  } else {
    if (!(o.create || o.create_new)) return fail_errno(ENOENT);
    const std::string parent = parent_dir(path);
    if (!parent.empty()) {
      auto p = find(parent);
      if (!p) return fail_errno(ENOENT);
      if (!p->is_dir) return fail_errno(ENOTDIR);
    }
    node = std::make_shared<Node>();
    node->path = path;
    live_[path] = node;
  }
  const bool writable = o.write || o.append;
  if (o.truncate && writable) node->data.clear();
  return std::make_shared<MemFile>(this, node, o.append, o.read, writable);
}

Result<FileStat> MemEnv::stat(const std::string& raw) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto n = find(path);
  if (!n) return fail_errno(ENOENT);
  return FileStat{n->is_dir, n->data.size(), n->mode};
}

Status MemEnv::create_dir_all(const std::string& raw) {
  const std::string path = normalize(raw);
  if (path.empty() || path == "/" || path == ".") return {};
  {
    std::lock_guard g(mu_);
    if (auto n = find(path)) {
      if (n->is_dir) return {};
      return fail_errno(ENOTDIR);
    }
  }
  const std::string parent = parent_dir(path);
  if (!parent.empty()) {
    if (auto r = create_dir_all(parent); !r) return r;
  }
  std::lock_guard g(mu_);
  if (!find(path)) {
    auto n = std::make_shared<Node>();
    n->is_dir = true;
    n->mode = 0755;
    n->path = path;
    live_[path] = n;
    durable_[path] = n;
  }
  return {};
}

Result<std::vector<DirEntry>> MemEnv::list_dir(const std::string& raw) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto d = find(path);
  if (!d) return fail_errno(ENOENT);
  if (!d->is_dir) return fail_errno(ENOTDIR);
  std::vector<DirEntry> out;
  for (const auto& [p, n] : live_) {
    if (is_under(p, path) && p.find('/', path.size() + 1) == std::string::npos)
      out.push_back(DirEntry{p.substr(path.size() + 1), n->is_dir});
  }
  return out;
}

Status MemEnv::remove_file(const std::string& raw) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto n = find(path);
  if (!n) return fail_errno(ENOENT);
  if (n->is_dir) return fail_errno(EISDIR);
  live_.erase(path);
  return {};
}

Status MemEnv::remove_dir_all(const std::string& raw) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto n = find(path);
  if (!n) return fail_errno(ENOENT);
  for (auto* m : {&live_, &durable_}) {
    for (auto it = m->begin(); it != m->end();) {
      if (it->first == path || is_under(it->first, path))
        it = m->erase(it);
      else
        ++it;
    }
  }
  return {};
}

Status MemEnv::rename(const std::string& raw_from, const std::string& raw_to) {
  const std::string from = normalize(raw_from);
  const std::string to = normalize(raw_to);
  std::lock_guard g(mu_);
  if (auto r = before_rename(from, to); !r) return r;
  auto n = find(from);
  if (!n) return fail_errno(ENOENT);
  if (n->is_dir) return fail_errno(EISDIR);
  if (auto t = find(to); t && t->is_dir) return fail_errno(EISDIR);
  const std::string parent = parent_dir(to);
  if (!parent.empty() && !find(parent)) return fail_errno(ENOENT);
  live_.erase(from);
  live_[to] = n;
  n->path = to;
  return {};
}

Status MemEnv::set_mode(const std::string& raw, std::uint32_t mode) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto n = find(path);
  if (!n) return fail_errno(ENOENT);
  n->mode = mode;
  return {};
}

Status MemEnv::sync_dir(const std::string& raw) {
  const std::string path = normalize(raw);
  std::lock_guard g(mu_);
  auto d = find(path);
  if (!d) return fail_errno(ENOENT);
  if (!d->is_dir) return fail_errno(ENOTDIR);
  if (auto r = before_sync_dir(path); !r) return r;
  auto direct_child = [&](const std::string& p) {
    return is_under(p, path) && p.find('/', path.size() + 1) == std::string::npos;
  };
  for (auto it = durable_.begin(); it != durable_.end();) {
    if (direct_child(it->first) && !it->second->is_dir && !live_.contains(it->first))
      it = durable_.erase(it);
    else
      ++it;
  }
  for (const auto& [p, n] : live_)
    if (direct_child(p) && !n->is_dir) durable_[p] = n;
  return {};
}

void MemEnv::drop_unsynced() {
  std::lock_guard g(mu_);
  std::map<std::string, NodeRef> fresh;
  std::map<const Node*, NodeRef> copies;
  for (const auto& [p, n] : durable_) {
    auto& c = copies[n.get()];
    if (!c) {
      c = std::make_shared<Node>();
      c->is_dir = n->is_dir;
      c->data = n->durable;
      c->durable = n->durable;
      c->mode = n->mode;
      c->path = p;
    }
    fresh[p] = c;
  }
  live_ = fresh;
  durable_ = std::move(fresh);
}

Result<Bytes> MemEnv::contents(const std::string& raw) {
  std::lock_guard g(mu_);
  auto n = find(normalize(raw));
  if (!n) return fail_errno(ENOENT);
  return n->data;
}

Status MemEnv::set_contents(const std::string& raw, ByteView data) {
  std::lock_guard g(mu_);
  auto n = find(normalize(raw));
  if (!n) return fail_errno(ENOENT);
  n->data.assign(data.begin(), data.end());
  return {};
}

}  // namespace mervik::kvstore
