#include "engine/kv-store/vlog_writer.hpp"

#include <chrono>

#include "engine/kv-store/vlog_format.hpp"

namespace mervik::kvstore {

Result<VLogWriter> VLogWriter::create(Env& env, const std::string& path, std::uint32_t file_id,
                                      std::uint64_t max_file_size) {
  const bool existed = env.exists(path);
  auto file = env.open(path, OpenOptions::append_create());
  if (!file) return std::unexpected(file.error());
  auto reader = env.open(path, OpenOptions::read_only());
  if (!reader) return std::unexpected(reader.error());
  auto size = (*file)->size();
  if (!size) return std::unexpected(size.error());
  VLogWriter w;
  w.file_ = *file;
  w.reader_ = *reader;
  w.file_id_ = file_id;
  w.buffer_.reserve(kBufferSize);
  if (!existed || *size == 0) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    VlogHeader h;
    h.file_id = file_id;
    h.created_ms = ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
    h.max_file_size = max_file_size;
    if (auto r = w.write(h.encode()); !r) return std::unexpected(r.error());
    if (auto r = w.flush(); !r) return std::unexpected(r.error());
    w.write_offset_ = kVlogHeaderSize;
  } else {
    w.write_offset_ = *size;
  }
  if (!existed) {
    if (auto r = env.sync_dir(parent_dir(path)); !r) return std::unexpected(r.error());
  }
  return w;
}

VLogWriter::~VLogWriter() {
  if (file_ && !failed_) (void)flush();
}

Status VLogWriter::write(ByteView bytes) {
  if (failed_) return fail_io(IoError::custom(IoErrorKind::Other, "value-log file failed earlier"));
  append(buffer_, bytes);
  if (buffer_.size() >= kBufferSize) return flush();
  return {};
}

Status VLogWriter::flush() {
  if (buffer_.empty()) return {};
  auto r = file_->write_all(buffer_);
  buffer_.clear();
  if (!r) failed_ = true;
  return r;
}

Status VLogWriter::sync() {
  if (auto r = flush(); !r) return r;
  if (auto r = file_->sync_data(); !r) {
    failed_ = true;
    return r;
  }
  return {};
}

}  // namespace mervik::kvstore
