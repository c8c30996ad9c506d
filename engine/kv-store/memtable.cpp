#include "engine/kv-store/memtable.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore {

namespace {

// Node layout: key offset u32, key size u32, trailer u64, timestamp u64, value size u32,
// 4 bytes of padding, then the tower (next u32, prev u32 per level), the key and the value.
constexpr std::uint32_t kKeyOffset = 0;
constexpr std::uint32_t kKeySize = 4;
constexpr std::uint32_t kTrailer = 8;
constexpr std::uint32_t kTimestamp = 16;
constexpr std::uint32_t kValueSize = 24;
constexpr std::uint32_t kTower = 32;

const std::array<std::uint32_t, Memtable::kMaxHeight>& probabilities() {
  static const auto table = [] {
    std::array<std::uint32_t, Memtable::kMaxHeight> t{};
    for (std::uint32_t i = 0; i < Memtable::kMaxHeight; ++i)
      t[i] = static_cast<std::uint32_t>(std::floor(4294967295.0 * std::exp(-double(i))));
    return t;
  }();
  return table;
}

std::uint32_t load_u32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint64_t load_u64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

std::uint32_t random_node_height() {
  thread_local std::mt19937 rng{std::random_device{}()};
  const std::uint32_t r = static_cast<std::uint32_t>(rng());
  const auto& table = probabilities();
  std::uint32_t h = 1;
  while (h < Memtable::kMaxHeight && r <= table[h]) ++h;
  return h;
}

Memtable::Memtable(std::uint64_t arena_size, std::uint64_t wal_segment_id)
    : arena_(arena_size), wal_segment_id_(wal_segment_id) {}

Result<std::shared_ptr<Memtable>> Memtable::create(std::uint64_t arena_size,
                                                   std::uint64_t wal_segment_id) {
  std::shared_ptr<Memtable> m(new Memtable(arena_size, wal_segment_id));
  auto head = m->allocate_node(kMaxHeight, 0, 0);
  if (!head) return fail(StorageError::other("arenaSize is not large enough to hold the head node"));
  auto tail = m->allocate_node(kMaxHeight, 0, 0);
  if (!tail) return fail(StorageError::other("arenaSize is not large enough to hold the tail node"));
  m->head_ = *head;
  m->tail_ = *tail;
  for (std::uint32_t level = 0; level < kMaxHeight; ++level) {
    m->next_ref(m->head_, level).store(m->tail_, std::memory_order_relaxed);
    m->prev_ref(m->tail_, level).store(m->head_, std::memory_order_relaxed);
  }
  std::atomic_thread_fence(std::memory_order_release);
  return m;
}

std::optional<std::uint32_t> Memtable::allocate_node(std::uint32_t height, std::uint64_t key_size,
                                                     std::uint64_t value_size) {
  const std::uint64_t size = kNodeFixedSize + 8ull * height + key_size + value_size;
  auto off = arena_.allocate(size, 8ull * (kMaxHeight - height));
  if (!off) return std::nullopt;
  std::uint8_t* p = arena_.at(*off);
  const std::uint32_t key_off = *off + kTower + 8 * height;
  std::memcpy(p + kKeyOffset, &key_off, 4);
  const auto ks = static_cast<std::uint32_t>(key_size);
  const auto vs = static_cast<std::uint32_t>(value_size);
  std::memcpy(p + kKeySize, &ks, 4);
  std::memcpy(p + kValueSize, &vs, 4);
  return off;
}

std::atomic_ref<std::uint32_t> Memtable::next_ref(std::uint32_t node, std::uint32_t level) const {
  return std::atomic_ref<std::uint32_t>(
      *reinterpret_cast<std::uint32_t*>(arena_.at(node + kTower + 8 * level)));
}

std::atomic_ref<std::uint32_t> Memtable::prev_ref(std::uint32_t node, std::uint32_t level) const {
  return std::atomic_ref<std::uint32_t>(
      *reinterpret_cast<std::uint32_t*>(arena_.at(node + kTower + 8 * level + 4)));
}

std::uint32_t Memtable::next(std::uint32_t node, std::uint32_t level) const {
  return next_ref(node, level).load(std::memory_order_acquire);
}
std::uint32_t Memtable::prev(std::uint32_t node, std::uint32_t level) const {
  return prev_ref(node, level).load(std::memory_order_acquire);
}

ByteView Memtable::user_key(std::uint32_t node) const {
  const std::uint8_t* p = arena_.at(node);
  return {arena_.at(load_u32(p + kKeyOffset)), load_u32(p + kKeySize)};
}

ByteView Memtable::value(std::uint32_t node) const {
  const std::uint8_t* p = arena_.at(node);
  const std::uint32_t key_off = load_u32(p + kKeyOffset);
  return {arena_.at(key_off + load_u32(p + kKeySize)), load_u32(p + kValueSize)};
}

std::uint64_t Memtable::trailer(std::uint32_t node) const {
  return load_u64(arena_.at(node) + kTrailer);
}
std::uint64_t Memtable::timestamp(std::uint32_t node) const {
  return load_u64(arena_.at(node) + kTimestamp);
}

bool Memtable::is_empty() const { return next(head_, 0) == tail_; }

int Memtable::compare_node(std::uint32_t n, ByteView key, std::uint64_t trailer,
                           std::uint64_t ts) const {
  const int c = bytewise_compare(user_key(n), key);
  if (c != 0) return c;
  const std::uint64_t t = this->trailer(n);
  if (t != trailer) return t > trailer ? -1 : 1;
  const std::uint64_t s = timestamp(n);
  if (s != ts) return s > ts ? -1 : 1;
  return 0;
}

Memtable::Splice Memtable::find_splice_for_level(ByteView key, std::uint64_t trailer,
                                                 std::uint64_t ts, std::uint32_t level,
                                                 std::uint32_t start) const {
  std::uint32_t prev = start;
  for (;;) {
    const std::uint32_t next = this->next(prev, level);
    if (next == tail_ || compare_node(next, key, trailer, ts) >= 0) return {prev, next};
    prev = next;
  }
}

std::uint32_t Memtable::seek_user_key(ByteView key) const {
  std::uint32_t prev = head_;
  for (std::uint32_t level = height(); level-- > 0;) {
    for (;;) {
      const std::uint32_t next = this->next(prev, level);
      if (next == tail_ || bytewise_compare(user_key(next), key) >= 0) break;
      prev = next;
    }
  }
  return next(prev, 0);
}

Result<Memtable::Insert> Memtable::insert_entry(ByteView key, std::uint64_t trailer,
                                                std::uint64_t ts, ByteView value) {
  std::array<Splice, kMaxHeight> splice{};
  const std::uint32_t list_height = height();
  std::uint32_t start = head_;
  for (std::uint32_t level = list_height; level-- > 0;) {
    splice[level] = find_splice_for_level(key, trailer, ts, level, start);
    if (splice[level].next != tail_ && compare_node(splice[level].next, key, trailer, ts) == 0)
      return Insert::Present;
    start = splice[level].prev;
  }

  const std::uint32_t h = random_node_height();
  if (arena_.offset() > arena_.capacity()) return fail(StorageError::Kind::ArenaFull);
  auto node = allocate_node(h, key.size(), value.size());
  if (!node) return fail(StorageError::Kind::ArenaFull);
  std::uint8_t* p = arena_.at(*node);
  std::memcpy(p + kTrailer, &trailer, 8);
  std::memcpy(p + kTimestamp, &ts, 8);
  const std::uint32_t key_off = load_u32(p + kKeyOffset);
  if (!key.empty()) std::memcpy(arena_.at(key_off), key.data(), key.size());
  if (!value.empty()) std::memcpy(arena_.at(key_off + key.size()), value.data(), value.size());

  std::uint32_t cur = list_height;
  while (h > cur && !height_.compare_exchange_weak(cur, h, std::memory_order_acq_rel)) {
  }
  for (std::uint32_t level = list_height; level < h; ++level) splice[level] = {head_, tail_};

  for (std::uint32_t level = 0; level < h; ++level) {
    for (;;) {
      const std::uint32_t prev = splice[level].prev;
      const std::uint32_t next = splice[level].next;
      next_ref(*node, level).store(next, std::memory_order_relaxed);
      prev_ref(*node, level).store(prev, std::memory_order_relaxed);
      // Repair a back link that an earlier insert left stale.
      std::uint32_t next_prev = this->prev(next, level);
      if (next_prev != prev && this->next(prev, level) == next)
        prev_ref(next, level).compare_exchange_strong(next_prev, prev, std::memory_order_acq_rel);
      std::uint32_t expected = next;
      if (next_ref(prev, level).compare_exchange_strong(expected, *node,
                                                        std::memory_order_acq_rel)) {
        std::uint32_t back = prev;
        prev_ref(next, level).compare_exchange_strong(back, *node, std::memory_order_acq_rel);
        break;
      }
      // Another insert came in between: find the new neighbours from `prev` on.
      splice[level] = find_splice_for_level(key, trailer, ts, level, prev);
      if (splice[level].next != tail_ &&
          compare_node(splice[level].next, key, trailer, ts) == 0) {
        if (level == 0) return Insert::Present;
        quoms::common::bug("BUG: how can another thread have inserted a node at a non-base level?");
      }
    }
  }
  return Insert::Added;
}

std::uint64_t Memtable::batch_need(const Batch& batch) {
  std::uint64_t need = 0;
  for (const auto& e : batch.entries())
    need += e.key.size() + (e.value ? e.value->size() : 0) + kEntryOverhead;
  return need;
}

bool Memtable::fits_empty(const Batch& batch, std::uint64_t arena_size) {
  // The head and tail sentinels take the first 399 bytes of every arena.
  constexpr std::uint64_t kSentinels = 2 * (kNodeFixedSize + 8 * kMaxHeight + 7) + 1;
  const std::uint64_t capacity = std::min(arena_size, Arena::kMaxCapacity);
  return capacity >= kSentinels && batch_need(batch) <= capacity - kSentinels;
}

Status Memtable::insert_batch(const Batch& batch) {
  const std::uint64_t need = batch_need(batch);

  std::uint64_t r = reserved_.load(std::memory_order_acquire);
  for (;;) {
    const std::uint64_t used = arena_.used();
    const std::uint64_t cap = arena_.capacity();
    const std::uint64_t free = cap > used + r ? cap - used - r : 0;
    if (free < need) return fail(StorageError::Kind::ArenaFull);
    if (reserved_.compare_exchange_weak(r, r + need, std::memory_order_acq_rel)) break;
  }

  Status result;
  const auto& entries = batch.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const std::uint64_t trailer = make_trailer(batch.starting_seq() + i, normalize_kind(e.kind));
    const ByteView value = e.value ? ByteView(*e.value) : ByteView();
    auto ins = insert_entry(e.key, trailer, e.timestamp, value);
    if (!ins) {
      result = std::unexpected(ins.error());
      break;
    }
  }
  if (result) {
    const std::uint64_t last = batch.last_seq();
    std::uint64_t cur = largest_seq_.load(std::memory_order_acquire);
    while (last > cur &&
           !largest_seq_.compare_exchange_weak(cur, last, std::memory_order_acq_rel)) {
    }
  }
  reserved_.fetch_sub(need, std::memory_order_acq_rel);
  return result;
}

}  // namespace mervik::kvstore
