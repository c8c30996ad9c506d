#pragma once
// The in-memory sorted write buffer: a lock-free skiplist whose nodes, keys and values live
// in one Arena. Committers insert batches in parallel (atomic adds and compare-and-swaps
// only); readers walk the links without locks. Entries are ordered by user key ascending,
// then trailer descending (newer first), then timestamp descending; an entry equal in all
// three is stored once. Nothing is updated or removed in place.
//
// Shared by reference (`MemtableRef`) among the store, the immutable list, flushes and
// iterators; its memory goes when the last holder lets go.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/kv-store/arena.hpp"
#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class Memtable {
 public:
  static constexpr std::uint32_t kMaxHeight = 20;
  static constexpr std::uint64_t kNodeFixedSize = 32;
  // Room promised per entry over its key and value: a full-height node plus alignment slack.
  static constexpr std::uint64_t kEntryOverhead = 199;

  // Fails (Other) when the arena cannot hold the head and tail sentinels (399 bytes).
  static Result<std::shared_ptr<Memtable>> create(std::uint64_t arena_size,
                                                  std::uint64_t wal_segment_id = 0);

  Memtable(const Memtable&) = delete;
  Memtable& operator=(const Memtable&) = delete;

  // Inserts every entry (entry i with sequence start + i). ArenaFull before anything is
  // inserted when the whole batch cannot be reserved. Thread-safe.
  Status insert_batch(const Batch& batch);

  bool is_empty() const;

  // Whether `batch` fits into an empty memtable of `arena_size` bytes. A batch that does
  // not is refused before it reaches the log, so that replay never meets it.
  static bool fits_empty(const Batch& batch, std::uint64_t arena_size);
  // Arena bytes the batch reserves: key + value + 199 per entry.
  static std::uint64_t batch_need(const Batch& batch);
  std::uint64_t largest_seq_num() const { return largest_seq_.load(std::memory_order_acquire); }
  std::uint64_t wal_segment_id() const { return wal_segment_id_.load(std::memory_order_acquire); }
  void set_wal_segment_id(std::uint64_t id) {
    wal_segment_id_.store(id, std::memory_order_release);
  }
  // Lowers the segment tag to `id` when it is lower: the memtable then holds a record of
  // that older segment, which must outlive it.
  void lower_wal_segment_id(std::uint64_t id) {
    std::uint64_t cur = wal_segment_id_.load(std::memory_order_acquire);
    while (id < cur && !wal_segment_id_.compare_exchange_weak(cur, id, std::memory_order_acq_rel)) {
    }
  }
  std::uint64_t arena_capacity() const { return arena_.capacity(); }
  std::uint64_t arena_used() const { return arena_.used(); }
  std::uint32_t height() const { return height_.load(std::memory_order_acquire); }

  // --- node access for iterators (offsets are arena offsets; 0 = none) ---
  std::uint32_t head() const { return head_; }
  std::uint32_t tail() const { return tail_; }
  std::uint32_t next(std::uint32_t node, std::uint32_t level) const;
  std::uint32_t prev(std::uint32_t node, std::uint32_t level) const;
  ByteView user_key(std::uint32_t node) const;
  ByteView value(std::uint32_t node) const;
  std::uint64_t trailer(std::uint32_t node) const;
  std::uint64_t timestamp(std::uint32_t node) const;
  // The first node whose user key is not below `user_key` (the tail when none).
  std::uint32_t seek_user_key(ByteView user_key) const;

 private:
  Memtable(std::uint64_t arena_size, std::uint64_t wal_segment_id);

  struct Splice {
    std::uint32_t prev;
    std::uint32_t next;
  };
  enum class Insert { Added, Present };

  Result<Insert> insert_entry(ByteView key, std::uint64_t trailer, std::uint64_t timestamp,
                              ByteView value);
  // Compares node `n` with the entry (key, trailer, timestamp).
  int compare_node(std::uint32_t n, ByteView key, std::uint64_t trailer,
                   std::uint64_t timestamp) const;
  // Walks forward at `level` from `start`: the last node before the entry and the node after.
  Splice find_splice_for_level(ByteView key, std::uint64_t trailer, std::uint64_t timestamp,
                               std::uint32_t level, std::uint32_t start) const;
  std::atomic_ref<std::uint32_t> next_ref(std::uint32_t node, std::uint32_t level) const;
  std::atomic_ref<std::uint32_t> prev_ref(std::uint32_t node, std::uint32_t level) const;
  std::optional<std::uint32_t> allocate_node(std::uint32_t height, std::uint64_t key_size,
                                             std::uint64_t value_size);

  Arena arena_;
  std::uint32_t head_ = 0;
  std::uint32_t tail_ = 0;
  std::atomic<std::uint32_t> height_{1};
  std::atomic<std::uint64_t> largest_seq_{0};
  std::atomic<std::uint64_t> wal_segment_id_;
  std::atomic<std::uint64_t> reserved_{0};
};

using MemtableRef = std::shared_ptr<Memtable>;

// Height of a new node: 1, growing while a uniform u32 stays at or below the table entry
// (entry i = floor(4294967295 * e^-i)), at most 20.
std::uint32_t random_node_height();

}  // namespace mervik::kvstore
