#include "engine/kv-store/wal_reader.hpp"

#include <lz4.h>

#include <algorithm>

#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

namespace {

WalError other(const char* message) {
  return WalError::io(IoErrorKind::Other, message);
}

// LZ4 never expands more than 255 times its input.
constexpr std::uint64_t kMaxLz4Ratio = 255;

}  // namespace

WalResult<Bytes> decompress_wal_record(ByteView stored) {
  const auto failed = [](const char* why) {
    return std::unexpected(
        WalError::io(IoErrorKind::InvalidData, std::string("LZ4 decompression failed: ") + why));
  };
  if (stored.size() < 4) return failed("input shorter than its length prefix");
  const std::uint32_t declared = get_u32_le(stored.data());
  const ByteView block = stored.subspan(4);
  if (declared > (block.size() + 1) * kMaxLz4Ratio || declared > 0x7E000000u)
    return failed("declared length too large for its input");
  Bytes out(declared);
  const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                    reinterpret_cast<char*>(out.data()),
                                    static_cast<int>(block.size()), static_cast<int>(declared));
  if (n < 0) return failed("corrupt input");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

WalReader::WalReader(FileRef file, CorruptionReporter* reporter, std::uint64_t segment_id)
    : file_(std::move(file)), reporter_(reporter), segment_id_(segment_id), block_(kWalBlockSize) {}

WalResult<bool> WalReader::fill_block() {
  std::fill(block_.begin(), block_.end(), 0);
  cursor_ = 0;
  valid_ = 0;
  auto n = file_->read_full_at(bytes_read_, block_);
  if (!n) {
    read_failed_ = true;
    return std::unexpected(WalError::from_storage(n.error()));
  }
  valid_ = *n;
  bytes_read_ += *n;
  if (*n < kWalBlockSize) eof_ = true;
  return true;
}

WalError WalReader::fail(WalError e) {
  if (e.is_eof()) {
    error_ = e;
    return e;
  }
  const std::string text = e.text();
  if (reporter_ != nullptr) reporter_->corruption(record_.size(), text, segment_id_);
  error_ = WalError::corruption(IoErrorKind::Other, text, segment_id_, position());
  return *error_;
}

WalResult<WalRecord> WalReader::read_record() {
  if (error_) return std::unexpected(*error_);
  std::size_t fragments = 0;
  record_.clear();
  for (;;) {
    if (valid_ - cursor_ < kWalHeaderSize) {
      if (eof_ || read_failed_)
        return std::unexpected(
            fail(WalError::io(IoErrorKind::UnexpectedEof, "reached end of file")));
      if (auto r = fill_block(); !r) return std::unexpected(fail(r.error()));
      continue;
    }
    const std::uint8_t* h = block_.data() + cursor_;
    const std::uint32_t stored_crc = get_u32_be(h);
    const std::size_t length = get_u16_be(h + 4);
    const std::uint8_t type = h[6];
    cursor_ += kWalHeaderSize;
    const std::size_t available = valid_ - cursor_;

    switch (type) {
      case static_cast<std::uint8_t>(WalRecordType::CompressionType): {
        if (available < length)
          return std::unexpected(fail(other("truncated compression type record")));
        if (length == 0) continue;
        const std::uint8_t c = block_[cursor_];
        cursor_ += length;
        if (c > 1)
          return std::unexpected(
              fail(WalError::io(IoErrorKind::InvalidInput, "Invalid Compression Type")));
        compression_ = static_cast<WalCompression>(c);
        continue;
      }
      case static_cast<std::uint8_t>(WalRecordType::Zero): {
        const bool all_zero = std::all_of(block_.begin() + static_cast<std::ptrdiff_t>(cursor_),
                                          block_.begin() + static_cast<std::ptrdiff_t>(valid_),
                                          [](std::uint8_t b) { return b == 0; });
        if (!all_zero) return std::unexpected(fail(other("non-zero byte in padding area")));
        cursor_ = valid_;
        continue;
      }
      case 1:
      case 2:
      case 3:
      case 4: {
        if (type == 1 && fragments > 0)
          return std::unexpected(fail(other("Unexpected full record: first record expected")));
        if (type == 2 && fragments > 0)
          return std::unexpected(
              fail(other("Unexpected first record: no previous records expected")));
        if (type == 3 && fragments == 0)
          return std::unexpected(fail(other("Unexpected middle record: missing previous records")));
        if (type == 4 && fragments == 0)
          return std::unexpected(fail(other("Unexpected last record: missing previous records")));
        if (available < length)
          return std::unexpected(fail(other("bad record length - exceeds block boundary")));
        const ByteView payload(block_.data() + cursor_, length);
        const std::uint32_t crc = wal_record_crc(type, payload);
        if (crc != stored_crc) return std::unexpected(fail(other("checksum mismatch")));
        append(record_, payload);
        cursor_ += length;
        if (type == 1 || type == 4) {
          WalRecord out;
          if (compression_ != WalCompression::None && !record_.empty()) {
            auto d = decompress_wal_record(record_);
            if (!d) return std::unexpected(fail(d.error()));
            out.data = std::move(*d);
          } else {
            out.data = record_;
          }
          out.position = position();
          return out;
        }
        ++fragments;
        continue;
      }
      default:
        return std::unexpected(
            fail(WalError::io(IoErrorKind::InvalidInput, "Invalid Record Type")));
    }
  }
}

}  // namespace mervik::kvstore
