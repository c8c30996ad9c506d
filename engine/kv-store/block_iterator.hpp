#pragma once
// Walks the entries of one block, rebuilding each key from its shared prefix. Every
// decoding failure is reported (never skipped) and leaves the iterator where it failed;
// no read ever leaves the block's contents. Holds its block; one thread at a time.

#include <cstdint>
#include <vector>

#include "engine/kv-store/block.hpp"
#include "engine/kv-store/block_error.hpp"

namespace mervik::kvstore {

class BlockIterator {
 public:
  // BlockTooSmall, InvalidRestartCount or RestartPointExceedsBounds for a malformed block.
  static std::expected<BlockIterator, BlockError> create(BlockRef block);

  // Decodes the entry at the next offset and makes it current.
  std::expected<void, BlockError> parse_next_entry();
  // First entry whose key does not compare before `target`; unpositioned (still success)
  // when every key is before it.
  std::expected<void, BlockError> seek(ByteView target);
  std::expected<void, BlockError> seek_to_first();
  std::expected<void, BlockError> seek_to_last();
  // Next entry, or unpositioned at the end.
  std::expected<void, BlockError> next();
  // Previous entry; false (and unpositioned) when there is none.
  std::expected<bool, BlockError> prev();

  bool positioned() const { return positioned_; }
  ByteView key() const { return key_; }
  ByteView value() const {
    return ByteView(block_->contents).subspan(value_start_, value_end_ - value_start_);
  }
  void reset();

  std::size_t restart_count() const { return restarts_.size(); }
  std::size_t restart_offset() const { return restart_offset_; }
  const BlockRef& block() const { return block_; }

 private:
  explicit BlockIterator(BlockRef block) : block_(std::move(block)) {}

  BlockRef block_;
  std::vector<std::uint32_t> restarts_;
  std::size_t restart_offset_ = 0;
  std::size_t current_offset_ = 0;
  std::size_t next_offset_ = 0;
  std::size_t restart_index_ = 0;
  Bytes key_;
  std::size_t value_start_ = 0;
  std::size_t value_end_ = 0;
  bool positioned_ = false;
};

}  // namespace mervik::kvstore
