#pragma once
// Walks one memtable's bottom level in both directions within an optional user-key range
// [lower, upper). Holds its memtable for as long as it lives; entries inserted while it
// reads may appear in the walk. One iterator belongs to one thread at a time. All
// operations succeed; they report whether the iterator stands on an entry.

#include <cstdint>
#include <optional>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/memtable.hpp"

namespace mervik::kvstore {

class MemtableIterator {
 public:
  explicit MemtableIterator(std::shared_ptr<const Memtable> memtable,
                            std::optional<Bytes> lower = std::nullopt,
                            std::optional<Bytes> upper = std::nullopt);

  // First entry at or after the lower bound.
  bool first();
  // Newest entry of the first user key not below the target's user key; the target is an
  // encoded internal key whose sequence, kind and timestamp are ignored. Lower bound not
  // checked.
  bool seek(ByteView target);
  bool seek_user_key(ByteView user_key);
  bool last();
  bool next();
  bool prev();

  bool valid() const { return real(current_); }
  // The current entry's encoded internal key (valid until the next move).
  ByteView key() const { return key_; }
  // The current entry's value bytes (a value location), borrowed from the arena.
  ByteView value() const;
  Bytes resolved_value() const {
    auto v = value();
    return Bytes(v.begin(), v.end());
  }
  std::uint64_t trailer() const { return memtable_->trailer(current_); }
  std::uint64_t timestamp() const { return memtable_->timestamp(current_); }
  ByteView user_key() const { return memtable_->user_key(current_); }

 private:
  bool real(std::uint32_t n) const;
  void apply_upper_check();
  void rebuild_key();

  std::shared_ptr<const Memtable> memtable_;
  std::optional<Bytes> lower_;
  std::optional<Bytes> upper_;
  std::uint32_t current_ = 0;
  std::uint32_t before_lower_ = 0;
  std::uint32_t at_upper_ = 0;
  Bytes key_;
};

}  // namespace mervik::kvstore
