#include "engine/kv-store/block_writer.hpp"

#include <algorithm>

#include "common/bug.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/varint.hpp"

namespace mervik::kvstore {

BlockWriter::BlockWriter(ComparatorRef comparator, std::uint32_t restart_interval,
                         std::size_t reserve_bytes)
    : comparator_(std::move(comparator)), restart_interval_(std::max<std::uint32_t>(restart_interval, 1)) {
  buffer_.reserve(reserve_bytes);
}

Status BlockWriter::add(ByteView key, ByteView value) {
  if (restart_counter_ > restart_interval_)
    quoms::common::bug("assertion failed: self.restart_counter <= self.restart_interval");
  if (!buffer_.empty() && comparator_->compare(last_key_, key) >= 0)
    return fail(StorageError::Kind::KeyNotInOrder);
  std::size_t shared = 0;
  if (restart_counter_ < restart_interval_) {
    const std::size_t n = std::min(last_key_.size(), key.size());
    while (shared < n && last_key_[shared] == key[shared]) ++shared;
  } else {
    restarts_.push_back(static_cast<std::uint32_t>(buffer_.size()));
    restart_counter_ = 0;
  }
  put_varint64(buffer_, shared);
  put_varint64(buffer_, key.size() - shared);
  put_varint64(buffer_, value.size());
  append(buffer_, key.subspan(shared));
  append(buffer_, value);
  last_key_.assign(key.begin(), key.end());
  ++restart_counter_;
  ++entry_count_;
  return {};
}

Bytes BlockWriter::finish() {
  for (std::uint32_t r : restarts_) put_u32_le(buffer_, r);
  put_u32_le(buffer_, static_cast<std::uint32_t>(restarts_.size()));
  return std::move(buffer_);
}

}  // namespace mervik::kvstore
