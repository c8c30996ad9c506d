#include "engine/kv-store/wal_writer.hpp"

#include <lz4.h>

#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/wal_segments.hpp"

namespace mervik::kvstore {

namespace {

WalError io_err(const StorageError& e) {
  return WalError::from_storage(e);
}

// The segment's compression from its first header (file already non-empty).
WalResult<WalCompression> read_compression(VfsFile& file) {
  std::uint8_t head[kWalHeaderSize + 1] = {};
  auto n = file.read_full_at(0, std::span(head, kWalHeaderSize + 1));
  if (!n) return std::unexpected(io_err(n.error()));
  if (*n < kWalHeaderSize) return WalCompression::None;
  const std::uint8_t type = head[6];
  if (type <= 4) return WalCompression::None;
  if (type != static_cast<std::uint8_t>(WalRecordType::CompressionType))
    return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "Invalid Record Type"));
  if (get_u16_be(head + 4) == 0) return WalCompression::None;
  if (*n < kWalHeaderSize + 1) return WalCompression::None;
  if (head[7] > 1)
    return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "Invalid Compression Type"));
  return static_cast<WalCompression>(head[7]);
}

}  // namespace

WalResult<WalWriter> WalWriter::open(Env& env, const std::string& dir, std::uint64_t segment_id,
                                     const WalOptions& options) {
  WalWriter w;
  w.segment_id_ = segment_id;
  w.path_ = path_join(dir, segment_file_name(segment_id, options.effective_extension()));
  const bool existed = env.exists(w.path_);
  auto file = env.open(w.path_, OpenOptions::append_create());
  if (!file) return std::unexpected(io_err(file.error()));
  w.file_ = *file;
  auto size = w.file_->size();
  if (!size) return std::unexpected(io_err(size.error()));
  w.file_size_ = *size;
  w.buffer_.reserve(kWalBlockSize);
  if (*size > 0) {
    auto c = read_compression(*w.file_);
    if (!c) return std::unexpected(c.error());
    w.compression_ = *c;
    w.block_offset_ = static_cast<std::size_t>(*size % kWalBlockSize);
  } else {
    if (options.compression == WalCompression::Lz4) {
      const std::uint8_t payload = 1;
      if (auto r = w.emit_record(WalRecordType::CompressionType, ByteView(&payload, 1)); !r)
        return std::unexpected(r.error());
      if (auto r = w.flush(); !r) return std::unexpected(r.error());
      w.compression_ = WalCompression::Lz4;
    }
  }
  // The new segment must survive a crash once records in it are synced.
  if (!existed) {
    if (auto r = env.sync_dir(dir); !r) return std::unexpected(io_err(r.error()));
  }
  return w;
}

WalWriter::~WalWriter() {
  // Dropping the writer writes out its buffer; there is no one left to report a failure to.
  if (file_ && !buffer_.empty() && !failed_) (void)flush();
}

WalResult<void> WalWriter::emit_record(WalRecordType type, ByteView payload) {
  if (payload.size() > kWalMaxPayload)
    return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "Record too large"));
  const std::uint8_t t = static_cast<std::uint8_t>(type);
  const std::uint32_t crc = wal_record_crc(t, payload);
  put_u32_be(buffer_, crc);
  put_u16_be(buffer_, static_cast<std::uint16_t>(payload.size()));
  buffer_.push_back(t);
  append(buffer_, payload);
  dirty_ = true;
  block_offset_ += kWalHeaderSize + payload.size();
  return {};
}

WalResult<void> WalWriter::flush() {
  if (buffer_.empty()) return {};
  auto r = file_->write_all(buffer_);
  if (!r) return std::unexpected(io_err(r.error()));
  file_size_ += buffer_.size();
  buffer_.clear();
  return {};
}

WalResult<void> WalWriter::add_record(ByteView data) {
  if (closed_) return std::unexpected(WalError::io(IoErrorKind::Other, "WAL is closed"));
  if (failed_) return std::unexpected(*failed_);
  if (data.empty()) return std::unexpected(WalError::io(IoErrorKind::Other, "buf is empty"));
  // Anything still buffered belongs to earlier records; write it first so that a failure
  // below can be undone by cutting the file back to this record's start.
  if (auto r = flush(); !r) return r;
  const std::uint64_t record_start = file_size_;
  const std::size_t block_offset_before = block_offset_;

  Bytes compressed;
  if (compression_ == WalCompression::Lz4) {
    const int bound = LZ4_compressBound(static_cast<int>(data.size()));
    if (bound <= 0 || data.size() > 0x7E000000u)
      return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "Record too large"));
    compressed.resize(4 + static_cast<std::size_t>(bound));
    const auto n = static_cast<std::uint32_t>(data.size());
    compressed[0] = static_cast<std::uint8_t>(n);
    compressed[1] = static_cast<std::uint8_t>(n >> 8);
    compressed[2] = static_cast<std::uint8_t>(n >> 16);
    compressed[3] = static_cast<std::uint8_t>(n >> 24);
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(data.data()),
                                             reinterpret_cast<char*>(compressed.data() + 4),
                                             static_cast<int>(data.size()), bound);
    if (written <= 0)
      return std::unexpected(WalError::io(IoErrorKind::Other, "LZ4 compression failed"));
    compressed.resize(4 + static_cast<std::size_t>(written));
    data = compressed;
  }

  bool first = true;
  std::size_t left = data.size();
  std::size_t pos = 0;
  do {
    const std::size_t leftover = kWalBlockSize - block_offset_;
    if (leftover < kWalHeaderSize) {
      buffer_.insert(buffer_.end(), leftover, 0);
      block_offset_ = 0;
    }
    const std::size_t available = kWalBlockSize - kWalHeaderSize - block_offset_;
    const std::size_t fragment = std::min(available, left);
    const bool end = fragment == left;
    const WalRecordType type = first ? (end ? WalRecordType::Full : WalRecordType::First)
                                     : (end ? WalRecordType::Last : WalRecordType::Middle);
    if (auto r = emit_record(type, data.subspan(pos, fragment)); !r) return r;
    pos += fragment;
    left -= fragment;
    first = false;
  } while (left > 0);

  if (auto r = flush(); !r) {
    // Cut the file back so that later records never follow a torn one.
    buffer_.clear();
    block_offset_ = block_offset_before;
    if (auto t = file_->set_len(record_start); t) {
      file_size_ = record_start;
    } else {
      failed_ = r.error();
    }
    return r;
  }
  return {};
}

WalResult<void> WalWriter::sync() {
  if (failed_) return std::unexpected(*failed_);
  if (auto r = flush(); !r) return r;
  if (!dirty_) return {};
  if (auto r = file_->sync_data(); !r) {
    failed_ = io_err(r.error());
    return std::unexpected(*failed_);
  }
  dirty_ = false;
  return {};
}

WalResult<void> WalWriter::close() {
  if (closed_) return {};
  closed_ = true;
  if (dirty_ && !failed_) return sync();
  return {};
}

}  // namespace mervik::kvstore
