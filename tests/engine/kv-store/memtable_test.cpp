#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/kv-store/background_error.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/immutable_memtables.hpp"
#include "engine/kv-store/memtable.hpp"
#include "engine/kv-store/memtable_iterator.hpp"

namespace mervik::kvstore {
namespace {

std::shared_ptr<Memtable> make(std::uint64_t size = 1 << 20) {
  auto m = Memtable::create(size);
  EXPECT_TRUE(m);
  return *m;
}

Batch batch(SequenceNumber seq, std::vector<std::pair<std::string, std::string>> kvs,
            std::uint64_t ts = 0, std::uint8_t kind = 2) {
  Batch b(seq);
  for (auto& [k, v] : kvs) EXPECT_TRUE(b.add(kind, as_bytes(k), as_bytes(v), ts));
  return b;
}

std::vector<std::string> walk(const std::shared_ptr<Memtable>& m) {
  std::vector<std::string> out;
  MemtableIterator it(m);
  for (bool ok = it.first(); ok; ok = it.next()) {
    auto k = InternalKey::decode(it.key());
    out.push_back(fmt::format("{}@{}/{}", as_chars(k->user_key), k->seq_num(), k->timestamp));
  }
  return out;
}

TEST(MemtableTest, SentinelsAndArenaLimits) {
  auto m = Memtable::create(399);
  ASSERT_TRUE(m);
  EXPECT_TRUE((*m)->is_empty());
  auto r = (*m)->insert_batch(batch(1, {{"a", "b"}}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::ArenaFull);
  EXPECT_TRUE((*m)->is_empty());
  auto small = Memtable::create(398);
  ASSERT_FALSE(small);
  EXPECT_EQ(small.error().text(), "Other error: arenaSize is not large enough to hold the tail node");
  EXPECT_FALSE(Memtable::create(100));
}

TEST(MemtableTest, OrderDuplicatesAndKinds) {
  auto m = make();
  ASSERT_TRUE(m->insert_batch(batch(10, {{"b", "1"}, {"a", "2"}, {"b", "3"}})));
  ASSERT_TRUE(m->insert_batch(batch(10, {{"b", "1"}, {"a", "2"}, {"b", "3"}})));  // same again
  EXPECT_EQ(m->largest_seq_num(), 12u);
  // Same user key and sequence, different timestamps: both kept, larger timestamp first.
  ASSERT_TRUE(m->insert_batch(batch(20, {{"c", "x"}}, 5)));
  ASSERT_TRUE(m->insert_batch(batch(20, {{"c", "y"}}, 9)));
  EXPECT_EQ(walk(m), (std::vector<std::string>{"a@11/0", "b@12/0", "b@10/0", "c@20/9", "c@20/5"}));

  Batch odd(30);
  ASSERT_TRUE(odd.add(std::uint8_t{9}, as_bytes("d"), std::nullopt, 0));
  ASSERT_TRUE(m->insert_batch(odd));
  MemtableIterator it(m);
  ASSERT_TRUE(it.seek_user_key(as_bytes("d")));
  EXPECT_EQ(it.trailer() & 0xFF, 191u);

  ASSERT_TRUE(m->insert_batch(Batch(40)));
  EXPECT_EQ(m->largest_seq_num(), 40u);
}

TEST(MemtableTest, IteratorBoundsAndSeek) {
  auto m = make();
  ASSERT_TRUE(m->insert_batch(batch(1, {{"a", ""}, {"b", ""}, {"b", ""}, {"c", ""}})));
  MemtableIterator it(m);
  ASSERT_TRUE(it.seek(InternalKey::lookup(as_bytes("b"), 1).encode()));
  EXPECT_EQ(InternalKey::decode(it.key())->seq_num(), 3u);  // newest, even above the lookup seq

  MemtableIterator bounded(m, to_bytes("b"), to_bytes("c"));
  ASSERT_TRUE(bounded.first());
  EXPECT_EQ(as_chars(bounded.user_key()), "b");
  ASSERT_TRUE(bounded.next());
  EXPECT_FALSE(bounded.next());  // "c" is at the excluded upper bound
  EXPECT_FALSE(bounded.next());
  ASSERT_TRUE(bounded.last());
  EXPECT_EQ(InternalKey::decode(bounded.key())->seq_num(), 2u);
  ASSERT_TRUE(bounded.prev());
  EXPECT_FALSE(bounded.prev());  // "a" is below the lower bound

  MemtableIterator only(m, std::nullopt, to_bytes("a"));
  EXPECT_FALSE(only.first());
  MemtableIterator below(m, std::nullopt, to_bytes("0"));
  EXPECT_FALSE(below.last());
  auto empty = make();
  EXPECT_FALSE(MemtableIterator(empty).first());
  EXPECT_FALSE(MemtableIterator(empty).last());
}

TEST(MemtableTest, ConcurrentInsertsComeOutOrdered) {
  auto m = make(64 << 20);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const std::string key = fmt::format("k{:05}", (i * 7919 + t) % 10007);
        const SequenceNumber seq = 1 + static_cast<SequenceNumber>(t * kPerThread + i);
        ASSERT_TRUE(m->insert_batch(batch(seq, {{key, "v"}})));
      }
    });
  }
  for (auto& th : threads) th.join();
  std::size_t n = 0;
  Bytes prev;
  auto cmp = internal_key_comparator();
  MemtableIterator it(m);
  for (bool ok = it.first(); ok; ok = it.next(), ++n) {
    if (!prev.empty()) {
      ASSERT_LT(cmp->compare(prev, it.key()), 0);
    }
    prev.assign(it.key().begin(), it.key().end());
  }
  EXPECT_EQ(n, std::size_t{kThreads * kPerThread});
  EXPECT_EQ(m->largest_seq_num(), std::uint64_t{kThreads * kPerThread});
  // Backward links agree with forward ones once all writers are done.
  std::size_t back = 0;
  for (bool ok = it.last(); ok; ok = it.prev()) ++back;
  EXPECT_EQ(back, n);
}

TEST(MemtableTest, FitsEmptyMatchesReservation) {
  Batch b(1);
  ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes("key"), as_bytes(std::string(1000, 'v')), 0));
  const std::uint64_t exact = 399 + Memtable::batch_need(b);
  EXPECT_TRUE(Memtable::fits_empty(b, exact));
  EXPECT_FALSE(Memtable::fits_empty(b, exact - 1));
  auto m = Memtable::create(exact);
  EXPECT_TRUE((*m)->insert_batch(b));
  auto too_small = Memtable::create(exact - 1);
  EXPECT_FALSE((*too_small)->insert_batch(b));
}

TEST(ImmutableMemtablesTest, SortedByTableId) {
  ImmutableMemtables list;
  for (std::uint64_t id : {5, 2, 9, 3}) list.push(make(1024), id, id * 10);
  auto snap = list.snapshot();
  ASSERT_EQ(snap.size(), 4u);
  EXPECT_EQ(snap[0].table_id, 2u);
  EXPECT_EQ(snap[3].table_id, 9u);
  EXPECT_TRUE(list.remove(3));
  EXPECT_FALSE(list.remove(4));
  EXPECT_EQ(list.size(), 3u);
}

TEST(BackgroundErrorTest, SeverityDecidesReplacement) {
  BackgroundError bg;
  EXPECT_TRUE(bg.check());
  bg.record(StorageError::io(IoError::custom(IoErrorKind::Other, "first")));
  bg.record(StorageError::other("lower"));
  bg.record(StorageError::io(IoError::custom(IoErrorKind::Other, "second")));
  EXPECT_EQ(bg.held()->error.text(), "IO error: first");
  bg.record(StorageError::corruption("worse"));
  EXPECT_EQ(bg.held()->severity, 4);
  auto c = bg.check();
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().kind(), StorageError::Kind::Corruption);
  EXPECT_EQ(bg.recordings(), 2u);
}

}  // namespace
}  // namespace mervik::kvstore
