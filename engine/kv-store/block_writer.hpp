#pragma once
// Builds one block: prefix-compressed entries (shared, non_shared, value_size varints, key
// delta, value), then the restart offsets (u32 little-endian) and their count. Every
// `restart_interval` entries one key is stored whole. Used by one thread.

#include <cstdint>
#include <vector>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class BlockWriter {
 public:
  BlockWriter(ComparatorRef comparator, std::uint32_t restart_interval,
              std::size_t reserve_bytes = 0);

  // KeyNotInOrder (writer unchanged) unless the key sorts strictly after the previous one.
  Status add(ByteView key, ByteView value);
  // Buffer length + 4 per restart offset + 4.
  std::size_t estimated_size() const { return buffer_.size() + 4 * restarts_.size() + 4; }
  // The block contents; the writer is spent afterwards.
  Bytes finish();

  std::uint64_t entry_count() const { return entry_count_; }
  bool empty() const { return entry_count_ == 0; }
  const Bytes& last_key() const { return last_key_; }

 private:
  Bytes buffer_;
  std::vector<std::uint32_t> restarts_{0};
  Bytes last_key_;
  ComparatorRef comparator_;
  std::uint32_t restart_interval_;
  std::uint32_t restart_counter_ = 0;
  std::uint64_t entry_count_ = 0;
};

}  // namespace mervik::kvstore
