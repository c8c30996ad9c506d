#include "engine/kv-store/vlog.hpp"

#include <fmt/format.h>

#include "engine/kv-store/checksum.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/vlog_format.hpp"

namespace mervik::kvstore {

Result<std::shared_ptr<VLog>> VLog::open(EnvRef env, std::string dir, VLogOptions options) {
  if (auto r = env->create_dir_all(dir); !r) return std::unexpected(r.error());
  std::shared_ptr<VLog> v(new VLog(env, dir, std::move(options)));
  auto entries = env->list_dir(dir);
  if (!entries) return std::unexpected(entries.error());
  std::optional<std::uint32_t> highest;
  for (const auto& e : *entries) {
    if (e.is_dir) continue;
    auto id = parse_vlog_file_name(e.name);
    if (!id) continue;
    const std::string path = path_join(dir, e.name);
    auto file = env->open(path, OpenOptions::read_only());
    if (!file) return std::unexpected(file.error());
    auto size = (*file)->size();
    if (!size) return std::unexpected(size.error());
    if (*size > 0) {
      Bytes head(kVlogHeaderSize);
      if (auto r = (*file)->read_exact_at(0, head); !r) return std::unexpected(r.error());
      auto h = VlogHeader::decode(head);
      if (!h) return std::unexpected(h.error());
      if (h->file_id != *id)
        return fail(StorageError::corruption(
            fmt::format("File ID mismatch: expected {}, got {}", *id, h->file_id)));
    }
    v->files_[*id] = *file;
    v->paths_[*id] = path;
    highest = highest ? std::max(*highest, *id) : *id;
  }
  if (highest) {
    v->next_file_id_ = *highest + 1;
    v->active_file_id_ = *highest;
    auto w = VLogWriter::create(*env, v->paths_[*highest], *highest, v->options_.max_file_size);
    if (!w) return std::unexpected(w.error());
    v->writer_.emplace(std::move(*w));
  }
  return v;
}

Result<ValuePointer> VLog::append(ByteView key, ByteView value) {
  std::unique_lock g(writer_mu_);
  if (!writer_ || writer_->failed() || writer_->write_offset() >= options_.max_file_size) {
    const std::uint32_t id = next_file_id_.fetch_add(1, std::memory_order_acq_rel);
    const std::string path = path_join(dir_, vlog_file_name(id));
    auto w = VLogWriter::create(*env_, path, id, options_.max_file_size);
    if (!w) return std::unexpected(w.error());
    {
      std::unique_lock f(files_mu_);
      files_[id] = w->reader();
    }
    {
      std::unique_lock p(paths_mu_);
      paths_[id] = path;
    }
    active_file_id_.store(id, std::memory_order_release);
    writer_.emplace(std::move(*w));
  }
  std::uint32_t checksum = 0;
  const Bytes record = encode_vlog_record(key, value, &checksum);
  const std::uint64_t offset = writer_->write_offset();
  if (auto r = writer_->write(record); !r) return std::unexpected(r.error());
  writer_->advance(record.size());
  return ValuePointer{1,
                      writer_->file_id(),
                      offset,
                      static_cast<std::uint32_t>(key.size()),
                      static_cast<std::uint32_t>(value.size()),
                      checksum};
}

Status VLog::sync() {
  std::unique_lock g(writer_mu_);
  if (!writer_) return {};
  return writer_->sync();
}

Result<FileRef> VLog::handle_for(const ValuePointer& p) {
  {
    std::shared_lock g(files_mu_);
    if (auto it = files_.find(p.file_id); it != files_.end()) return it->second;
  }
  const std::string path = path_join(dir_, vlog_file_name(p.file_id));
  const auto where = fmt::format("(file_id={}, path={})", p.file_id, path);
  auto file = env_->open(path, OpenOptions::read_only());
  if (!file)
    return fail(StorageError::other(
        fmt::format("Failed to open VLog file {}: {}", where, file.error().text())));
  auto size = (*file)->size();
  if (!size)
    return fail(StorageError::other(
        fmt::format("Failed to get VLog file metadata {}: {}", where, size.error().text())));
  if (*size > 0) {
    Bytes head(kVlogHeaderSize);
    if (auto r = (*file)->read_exact_at(0, head); !r)
      return fail(StorageError::other(
          fmt::format("Failed to read VLog header {}: {}", where, r.error().text())));
    auto h = VlogHeader::decode(head);
    if (!h)
      return fail(StorageError::other(
          fmt::format("Failed to decode VLog header {}: {}", where, h.error().text())));
    if (h->version != 1)
      return fail(StorageError::corruption(fmt::format(
          "Incompatible VLog file version {}: {} (expected 1)", where, h->version)));
    if (h->file_id != p.file_id)
      return fail(StorageError::other(fmt::format(
          "VLog header validation failed {}: {}", where,
          StorageError::corruption(
              fmt::format("File ID mismatch: expected {}, got {}", p.file_id, h->file_id))
              .text())));
  }
  std::unique_lock g(files_mu_);
  auto [it, inserted] = files_.emplace(p.file_id, *file);
  return it->second;
}

Result<Bytes> VLog::read_unwrapped(const ValuePointer& p) {
  BlockCache* cache = options_.block_cache.get();
  const BlockCacheKey key{p.file_id, p.offset, CacheClass::VlogValue};
  if (cache) {
    if (auto hit = cache->get(key)) {
      if (auto* v = std::get_if<std::shared_ptr<const Bytes>>(&*hit)) return **v;
    }
  }
  auto file = handle_for(p);
  if (!file) return std::unexpected(file.error());
  const std::uint64_t n = std::uint64_t{p.key_size} + p.value_size + kVlogRecordOverhead;
  // Never allocate for more than the file holds.
  auto size = (*file)->size();
  Bytes entry;
  Status read = size ? Status{} : Status(std::unexpected(size.error()));
  if (read && (p.offset > *size || n > *size - p.offset)) {
    read = fail_io(IoError::unexpected_eof());
  } else if (read) {
    entry.resize(static_cast<std::size_t>(n));
    read = (*file)->read_exact_at(p.offset, entry);
  }
  if (!read)
    return fail(StorageError::other(fmt::format(
        "Failed to read VLog entry (file_id={}, offset={}, key_size={}, value_size={}): {}",
        p.file_id, p.offset, p.key_size, p.value_size, read.error().text())));
  const std::uint32_t k = get_u32_be(entry.data());
  const std::uint32_t v = get_u32_be(entry.data() + 4);
  if (k != p.key_size || v != p.value_size)
    return fail(StorageError::corruption(fmt::format(
        "Header size mismatch (file_id={}, offset={}): expected key {} value {}, got key {} value {}",
        p.file_id, p.offset, p.key_size, p.value_size, k, v)));
  const ByteView body(entry.data() + 8, static_cast<std::size_t>(k) + v);
  if (options_.verify_checksums) {
    const std::uint32_t stored = get_u32_be(entry.data() + 8 + k + v);
    if (stored != p.checksum)
      return fail(StorageError::corruption(
          fmt::format("CRC32 mismatch (file_id={}, offset={}): expected {}, got {} (stored in file)",
                      p.file_id, p.offset, p.checksum, stored)));
    const std::uint32_t computed = crc32(body);
    if (computed != p.checksum)
      return fail(StorageError::corruption(
          fmt::format("Key+Value CRC32 mismatch (file_id={}, offset={}): expected {}, calculated {}",
                      p.file_id, p.offset, p.checksum, computed)));
  }
  auto value = std::make_shared<const Bytes>(body.begin() + k, body.end());
  if (cache) cache->insert(key, value);
  return *value;
}

Result<Bytes> VLog::read(const ValuePointer& p) {
  auto r = read_unwrapped(p);
  if (!r)
    return fail(StorageError::other(fmt::format("Failed to resolve value from VLog: {}. ValuePointer: {}",
                                                r.error().text(), p.debug())));
  return r;
}

std::vector<std::uint32_t> VLog::obsolete_file_ids(std::uint32_t threshold) const {
  const std::uint32_t active = active_file_id();
  std::vector<std::uint32_t> out;
  std::shared_lock g(files_mu_);
  for (const auto& [id, file] : files_)
    if (id < threshold && id != active) out.push_back(id);
  return out;
}

void VLog::retire_files(const std::vector<std::uint32_t>& ids) {
  if (ids.empty()) return;
  std::unique_lock f(files_mu_);
  std::unique_lock p(paths_mu_);
  for (std::uint32_t id : ids) {
    files_.erase(id);
    auto it = paths_.find(id);
    const std::string path = it != paths_.end() ? it->second : path_join(dir_, vlog_file_name(id));
    if (it != paths_.end()) paths_.erase(it);
    (void)env_->remove_file(path);
  }
  (void)env_->sync_dir(dir_);
}

std::vector<std::uint32_t> VLog::file_ids() const {
  std::shared_lock g(files_mu_);
  std::vector<std::uint32_t> out;
  for (const auto& [id, f] : files_) out.push_back(id);
  return out;
}

Result<Bytes> resolve_value(VLog* vlog, ByteView stored) {
  auto loc = ValueLocation::decode(stored);
  if (!loc) return std::unexpected(loc.error());
  if (!loc->is_pointer()) return std::move(loc->value);
  if (vlog == nullptr) return fail(StorageError::other("VLog not available for pointer resolution"));
  auto p = loc->value_pointer();
  if (!p) return std::unexpected(p.error());
  return vlog->read(*p);
}

}  // namespace mervik::kvstore
