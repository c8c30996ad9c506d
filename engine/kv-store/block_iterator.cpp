#include "engine/kv-store/block_iterator.hpp"

#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/varint.hpp"

namespace mervik::kvstore {

namespace {

struct EntryHeader {
  std::uint64_t shared = 0;
  std::uint64_t non_shared = 0;
  std::uint64_t value_size = 0;
  std::size_t length = 0;  // bytes of the three varints
};

std::expected<EntryHeader, BlockError> decode_header(ByteView contents, std::size_t limit,
                                                     std::size_t o) {
  const ByteView in = contents.first(limit).subspan(o);
  EntryHeader h;
  auto a = decode_varint64(in);
  if (!a) return std::unexpected(BlockError::failed_to_decode_shared_prefix(o));
  auto b = decode_varint64(in.subspan(a->second));
  if (!b) return std::unexpected(BlockError::failed_to_decode_non_shared_key_length(o + a->second));
  auto c = decode_varint64(in.subspan(a->second + b->second));
  if (!c)
    return std::unexpected(BlockError::failed_to_decode_value_size(o + a->second + b->second));
  h.shared = a->first;
  h.non_shared = b->first;
  h.value_size = c->first;
  h.length = a->second + b->second + c->second;
  return h;
}

}  // namespace

std::expected<BlockIterator, BlockError> BlockIterator::create(BlockRef block) {
  const Bytes& c = block->contents;
  const std::uint64_t len = c.size();
  if (len < 4) return std::unexpected(BlockError::block_too_small(len, 4));
  const std::uint64_t n = get_u32_le(c.data() + len - 4);
  if (len < 4 * n + 4) return std::unexpected(BlockError::invalid_restart_count(n, len));
  BlockIterator it(std::move(block));
  it.restart_offset_ = static_cast<std::size_t>(len - 4 - 4 * n);
  it.restarts_.reserve(static_cast<std::size_t>(n));
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::size_t at = it.restart_offset_ + 4 * static_cast<std::size_t>(i);
    const std::uint32_t r = get_u32_le(c.data() + at);
    // A restart point beyond the entries could only send a seek outside them.
    if (r > it.restart_offset_)
      return std::unexpected(BlockError::restart_point_exceeds_bounds(i, r, len));
    it.restarts_.push_back(r);
  }
  return it;
}

void BlockIterator::reset() {
  next_offset_ = 0;
  current_offset_ = 0;
  restart_index_ = 0;
  key_.clear();
  value_start_ = 0;
  value_end_ = 0;
  positioned_ = false;
}

std::expected<void, BlockError> BlockIterator::parse_next_entry() {
  const Bytes& c = block_->contents;
  const std::size_t o = next_offset_;
  if (o >= restart_offset_)
    return std::unexpected(BlockError::offset_exceeds_restart_offset(o, restart_offset_));
  auto h = decode_header(c, restart_offset_, o);
  if (!h) return std::unexpected(h.error());
  const std::uint64_t key_start = o + h->length;
  if (h->non_shared > UINT64_MAX - key_start)
    return std::unexpected(BlockError::integer_overflow_key_end(o));
  const std::uint64_t key_end = key_start + h->non_shared;
  if (h->value_size > UINT64_MAX - key_end)
    return std::unexpected(BlockError::integer_overflow_value_end(o));
  const std::uint64_t value_end = key_end + h->value_size;
  if (value_end > restart_offset_)
    return std::unexpected(BlockError::decoded_lengths_exceed_bounds(
        o, h->length, h->non_shared, h->value_size, key_end, value_end, restart_offset_));
  // A shared prefix longer than the previous key exists only in a damaged block.
  if (h->shared > key_.size()) return std::unexpected(BlockError::failed_to_decode_shared_prefix(o));
  key_.resize(static_cast<std::size_t>(h->shared));
  key_.insert(key_.end(), c.begin() + static_cast<std::ptrdiff_t>(key_start),
              c.begin() + static_cast<std::ptrdiff_t>(key_end));
  value_start_ = static_cast<std::size_t>(key_end);
  value_end_ = static_cast<std::size_t>(value_end);
  current_offset_ = o;
  next_offset_ = static_cast<std::size_t>(value_end);
  positioned_ = true;
  return {};
}

std::expected<void, BlockError> BlockIterator::seek(ByteView target) {
  reset();
  const Bytes& c = block_->contents;
  if (restarts_.empty())
    return std::unexpected(BlockError::empty_corrupt_block_seek(c.size(), restart_offset_));
  std::size_t left = 0;
  std::size_t right = restarts_.size() - 1;
  while (left < right) {
    const std::size_t mid = (left + right + 1) / 2;
    const std::size_t o = restarts_[mid];
    if (o >= restart_offset_)
      return std::unexpected(BlockError::offset_exceeds_restart_offset(o, restart_offset_));
    auto h = decode_header(c, restart_offset_, o);
    if (!h) return std::unexpected(h.error());
    const std::uint64_t key_start = o + h->length;
    const std::uint64_t klen = h->shared + h->non_shared;
    if (klen < h->shared || klen > c.size() || key_start + klen > c.size())
      return std::unexpected(BlockError::key_extends_beyond_bounds(o, key_start + klen, c.size()));
    const ByteView mid_key(c.data() + key_start, static_cast<std::size_t>(klen));
    if (block_->comparator->compare(mid_key, target) < 0)
      left = mid;
    else
      right = mid - 1;
  }
  restart_index_ = left;
  next_offset_ = restarts_[left];
  key_.clear();
  while (next_offset_ < restart_offset_) {
    if (auto r = parse_next_entry(); !r) return r;
    if (block_->comparator->compare(key_, target) >= 0) return {};
  }
  reset();
  return {};
}

std::expected<void, BlockError> BlockIterator::seek_to_first() {
  if (restarts_.empty()) return std::unexpected(BlockError::block_has_no_restart_points());
  reset();
  restart_index_ = 0;
  next_offset_ = current_offset_ = restarts_[0];
  if (next_offset_ < restart_offset_) return parse_next_entry();
  reset();
  return {};
}

std::expected<void, BlockError> BlockIterator::seek_to_last() {
  if (restarts_.empty()) {
    reset();
    return std::unexpected(BlockError::block_has_no_restart_points());
  }
  reset();
  restart_index_ = restarts_.size() - 1;
  next_offset_ = current_offset_ = restarts_.back();
  while (next_offset_ < restart_offset_) {
    if (auto r = parse_next_entry(); !r) return r;
  }
  return {};
}

std::expected<void, BlockError> BlockIterator::next() {
  if (positioned_ && next_offset_ < restart_offset_) return parse_next_entry();
  reset();
  return {};
}

std::expected<bool, BlockError> BlockIterator::prev() {
  if (!positioned_ || current_offset_ == 0) {
    reset();
    return false;
  }
  const std::size_t old = current_offset_;
  std::size_t i = std::min(restart_index_, restarts_.size() - 1);
  for (;;) {
    if (restarts_[i] < old) break;
    if (i == 0) {
      reset();
      return false;
    }
    --i;
  }
  restart_index_ = i;
  next_offset_ = restarts_[i];
  key_.clear();
  for (;;) {
    const std::size_t start = next_offset_;
    const Bytes saved_key = key_;
    auto r = parse_next_entry();
    if (!r) {
      if (r.error().kind() == BlockError::Kind::OffsetExceedsRestartOffset) {
        reset();
        return false;
      }
      return std::unexpected(r.error());
    }
    if (next_offset_ >= old) {
      // Decode it once more from its start so that key, value and next offset describe it.
      next_offset_ = start;
      key_ = saved_key;
      if (auto again = parse_next_entry(); !again) return std::unexpected(again.error());
      return true;
    }
  }
}

}  // namespace mervik::kvstore
