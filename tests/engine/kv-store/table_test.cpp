#include <gtest/gtest.h>

#include <random>

#include <fmt/format.h>

#include "engine/kv-store/block.hpp"
#include "engine/kv-store/block_cache.hpp"
#include "engine/kv-store/block_iterator.hpp"
#include "engine/kv-store/block_writer.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/filter_policy.hpp"
#include "engine/kv-store/mem_env.hpp"
#include "engine/kv-store/table_reader.hpp"
#include "engine/kv-store/table_writer.hpp"
#include "engine/kv-store/value_location.hpp"

namespace mervik::kvstore {
namespace {

BlockRef block_of(Bytes contents, ComparatorRef cmp = bytewise_comparator()) {
  return std::make_shared<const Block>(Block{std::move(contents), std::move(cmp)});
}

TEST(BlockTest, PrefixCompressionAndRestarts) {
  BlockWriter w(bytewise_comparator(), 2);
  ASSERT_TRUE(w.add(as_bytes("a"), as_bytes("1")));
  ASSERT_TRUE(w.add(as_bytes("ab"), as_bytes("2")));
  ASSERT_TRUE(w.add(as_bytes("abc"), as_bytes("3")));
  auto again = w.add(as_bytes("abc"), as_bytes("4"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text(), "Keys are not in order");
  const Bytes b = w.finish();
  const Bytes want = {0, 1, 1, 'a', '1', 1, 1, 1, 'b', '2', 0, 3, 1, 'a', 'b', 'c', '3',
                      0, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(b, want);

  BlockWriter empty(bytewise_comparator(), 16);
  const Bytes e = empty.finish();
  EXPECT_EQ(e, (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
  auto it = BlockIterator::create(block_of(e));
  ASSERT_TRUE(it);
  ASSERT_TRUE(it->seek(as_bytes("x")));
  EXPECT_FALSE(it->positioned());
}

TEST(BlockTest, SeekAndStepBothWays) {
  BlockWriter w(bytewise_comparator(), 3);
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(w.add(as_bytes(fmt::format("k{:02}", i * 2)), as_bytes(fmt::format("v{}", i))));
  auto it = *BlockIterator::create(block_of(w.finish()));
  struct Case {
    std::string target;
    std::string found;  // empty: unpositioned
  };
  const Case cases[] = {{"a", "k00"}, {"k00", "k00"}, {"k07", "k08"}, {"k38", "k38"},
                        {"k39", ""},  {"z", ""}};
  for (const auto& c : cases) {
    ASSERT_TRUE(it.seek(as_bytes(c.target)));
    EXPECT_EQ(it.positioned() ? std::string(as_chars(it.key())) : "", c.found) << c.target;
  }
  ASSERT_TRUE(it.seek_to_last());
  std::vector<std::string> back;
  do back.emplace_back(as_chars(it.key()));
  while (*it.prev());
  ASSERT_EQ(back.size(), 20u);
  EXPECT_EQ(back.front(), "k38");
  EXPECT_EQ(back.back(), "k00");
  ASSERT_TRUE(it.seek_to_first());
  std::size_t n = 0;
  while (it.positioned()) {
    ++n;
    ASSERT_TRUE(it.next());
  }
  EXPECT_EQ(n, 20u);
}

TEST(BlockTest, MalformedBlocksAreReported) {
  auto small = BlockIterator::create(block_of({1, 2, 3}));
  ASSERT_FALSE(small);
  EXPECT_EQ(small.error(), BlockError::block_too_small(3, 4));
  Bytes twenty(20, 0);
  twenty[16] = 0xE8;  // 1000 restarts
  twenty[17] = 0x03;
  auto many = BlockIterator::create(block_of(twenty));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.error(), BlockError::invalid_restart_count(1000, 20));
  auto none = BlockIterator::create(block_of({0, 0, 0, 0}));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->seek(as_bytes("a")).error().kind(), BlockError::Kind::EmptyCorruptBlockSeek);

  // Every mutation of a valid block decodes or fails cleanly.
  BlockWriter w(bytewise_comparator(), 4);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(w.add(as_bytes(fmt::format("key{:03}", i)), as_bytes("value")));
  const Bytes good = w.finish();
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes bad = good;
    for (int f = 0; f < 3; ++f) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
    if (round % 5 == 0) bad.resize(rng() % bad.size());
    auto it = BlockIterator::create(block_of(bad));
    if (!it) continue;
    if (!it->seek(as_bytes("key015"))) continue;
    if (!it->seek_to_first()) continue;
    for (int steps = 0; steps < 100 && it->positioned(); ++steps)
      if (!it->next()) break;
    (void)it->seek_to_last();
    for (int steps = 0; steps < 100 && it->positioned(); ++steps) {
      auto p = it->prev();
      if (!p || !*p) break;
    }
  }
}

TEST(BlockTest, TrailerChecksAndCompression) {
  MemEnv env;
  auto f = *env.open("t", OpenOptions::create_truncate());
  const Bytes contents = to_bytes(std::string(300, 'q'));
  for (auto type : {CompressionType::None, CompressionType::Snappy}) {
    ASSERT_TRUE(f->set_len(0));
    auto stored = compress_block(contents, type);
    auto w = write_block(*f, *stored, type, 0);
    ASSERT_TRUE(w);
    auto size = *f->size();
    auto back = read_block(*f, w->first, size, bytewise_comparator());
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)->contents, contents);
    // Any flipped bit of contents, type or checksum fails the check.
    const Bytes pristine = *env.contents("t");
    for (std::size_t i = 0; i < pristine.size(); i += 7) {
      Bytes bad = pristine;
      bad[i] ^= 0x10;
      ASSERT_TRUE(env.set_contents("t", bad));
      auto r = read_block(*f, w->first, size, bytewise_comparator());
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().text(), "SSTable error: checksum verification failed for block at 0");
    }
    ASSERT_TRUE(env.set_contents("t", pristine));
  }
  // A type byte of 2 with a matching checksum is an unknown compression.
  ASSERT_TRUE(f->set_len(0));
  auto w = write_block(*f, contents, static_cast<CompressionType>(2), 0);
  auto r = read_block(*f, w->first, *f->size(), bytewise_comparator());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "Compression error: Unknown compression type: 2");
  // A handle beyond the file never allocates for it.
  auto far = read_block(*f, BlockHandle{0, 1ull << 40}, *f->size(), bytewise_comparator());
  ASSERT_FALSE(far);
  EXPECT_FALSE(decompress_block(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}, CompressionType::Snappy));
}

TEST(BlockTest, HandleEncoding) {
  EXPECT_EQ(BlockHandle({300, 5}).encode(), (Bytes{0xAC, 0x02, 0x05}));
  auto d = BlockHandle::decode(Bytes{0xAC, 0x02, 0x05, 0xFF});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->first, (BlockHandle{300, 5}));
  EXPECT_EQ(d->second, 3u);
  EXPECT_FALSE(BlockHandle::decode(Bytes{0xAC}));
}

TEST(BloomFilterTest, HashVectorsSizesAndNoFalseNegatives) {
  EXPECT_EQ(bloom_hash(as_bytes("")), 0x08bab0d4u);
  EXPECT_EQ(bloom_hash(as_bytes("abc")), 0x855d012fu);
  EXPECT_EQ(bloom_hash(as_bytes("abcde")), 0xa64df999u);
  EXPECT_EQ(bloom_hash(as_bytes("abcdefgh")), 0xbc72536eu);
  BloomFilterPolicy policy(10);
  EXPECT_TRUE(policy.create_filter({}).empty());
  EXPECT_FALSE(policy.may_contain({}, as_bytes("x")));
  for (std::size_t n : {1u, 3u, 100u, 5000u}) {
    std::vector<Bytes> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back(to_bytes(fmt::format("key-{}", i)));
    const Bytes f = policy.create_filter(keys);
    EXPECT_EQ(f.size(), (n * 10 + 7) / 8 + 1);
    EXPECT_EQ(f.back(), 7);
    for (const auto& k : keys) ASSERT_TRUE(policy.may_contain(f, k));
    if (n == 5000) {
      std::size_t false_positives = 0;
      for (int i = 0; i < 10000; ++i)
        false_positives += policy.may_contain(f, as_bytes(fmt::format("other-{}", i)));
      EXPECT_LT(false_positives, 300u);  // about 1 % at 10 bits per key
    }
  }
  EXPECT_TRUE(policy.may_contain(Bytes{0, 31}, as_bytes("x")));
  EXPECT_TRUE(policy.may_contain(Bytes{0, 0}, as_bytes("x")));
}

class TableTest : public ::testing::Test {
 protected:
  std::shared_ptr<StoreOptions> options(std::size_t block = 256, std::size_t partition = 64) {
    auto o = std::make_shared<StoreOptions>();
    o->path = "db";
    o->env = env;
    o->block_size = block;
    o->index_partition_size = partition;
    o->restart_interval = 4;
    o->block_cache = std::make_shared<BlockCache>(1 << 20);
    return o;
  }

  struct Entry {
    std::string user_key;
    SequenceNumber seq;
    std::uint8_t kind;
    Bytes value;
  };

  TableRef build(const std::shared_ptr<StoreOptions>& o, const std::vector<Entry>& entries,
                 std::uint64_t id = 1) {
    EXPECT_TRUE(env->create_dir_all("db/sstables"));
    auto f = *env->open(table_path("db", id), OpenOptions::create_truncate());
    TableWriter w(f, id, o, 0);
    for (const auto& e : entries)
      EXPECT_TRUE(w.add(InternalKey(to_bytes(e.user_key), e.seq, e.kind, e.seq * 10), e.value));
    auto size = w.finish();
    EXPECT_TRUE(size);
    auto t = open_table_file(o, id);
    EXPECT_TRUE(t) << (t ? "" : t.error().text());
    return t ? *t : nullptr;
  }

  std::vector<Entry> many(int n) {
    std::vector<Entry> out;
    for (int i = 0; i < n; ++i) {
      // Two versions per user key, newest first.
      out.push_back({fmt::format("user{:05}", i), std::uint64_t(2 * i + 2), 2,
                     encode_inline_value(as_bytes(fmt::format("new{}", i)))});
      out.push_back({fmt::format("user{:05}", i), std::uint64_t(2 * i + 1), 2,
                     encode_inline_value(as_bytes(fmt::format("old{}", i)))});
    }
    return out;
  }

  std::shared_ptr<MemEnv> env = std::make_shared<MemEnv>();
};

TEST_F(TableTest, WriteOpenAndGetAcrossBlocksAndPartitions) {
  auto o = options();
  auto t = build(o, many(300));
  ASSERT_TRUE(t);
  const auto& p = t->properties();
  EXPECT_GT(p.data_block_count, 10u);
  EXPECT_GT(p.index_partitions, 2u);
  EXPECT_EQ(p.entry_count, 600u);
  EXPECT_EQ(t->metadata().largest_seq_num, 600u);
  EXPECT_EQ(t->metadata().smallest_point->user_key, to_bytes("user00000"));
  for (int i = 0; i < 300; i += 7) {
    const Bytes user = to_bytes(fmt::format("user{:05}", i));
    auto newest = t->get(InternalKey::lookup(user, kMaxSequenceNumber).encode());
    ASSERT_TRUE(newest && *newest);
    EXPECT_EQ((*newest)->second, encode_inline_value(as_bytes(fmt::format("new{}", i))));
    // Sequence 2i+1 sees only the older version.
    auto older = t->get(InternalKey::lookup(user, std::uint64_t(2 * i + 1)).encode());
    ASSERT_TRUE(older && *older);
    EXPECT_EQ((*older)->first.seq_num(), std::uint64_t(2 * i + 1));
    auto none = t->get(InternalKey::lookup(user, 0).encode());
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
  }
  auto after = t->get(InternalKey::lookup(as_bytes("zzz"), 5).encode());
  ASSERT_TRUE(after);
  EXPECT_FALSE(*after);
}

TEST_F(TableTest, FilterRulesOutAbsentKeysWithoutReadingBlocks) {
  auto o = options();
  auto t = build(o, many(50));
  ASSERT_TRUE(t->has_filter());
  int ruled_out = 0;
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t before = o->block_cache->usage();
    auto r = t->get(InternalKey::lookup(as_bytes(fmt::format("absent{}", i)), 9).encode());
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
    if (o->block_cache->usage() == before) ++ruled_out;
  }
  EXPECT_GT(ruled_out, 90);
}

TEST_F(TableTest, EmptyTableLayout) {
  auto o = options();
  auto t = build(o, {});
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->metadata().has_point_keys);
  EXPECT_FALSE(t->metadata().smallest_point);
  EXPECT_EQ(t->properties().data_block_count, 0u);
  EXPECT_EQ(t->properties().filter_size, 5u);
  EXPECT_TRUE(t->partitions().empty());
  const Bytes file = *env->contents(table_path("db", 1));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 5), (Bytes{0, 0, 0, 0, 11}));
  auto r = t->get(InternalKey::lookup(as_bytes("a"), 1).encode());
  ASSERT_FALSE(r);  // the filter has no offsets, then the index is empty
  EXPECT_EQ(r.error().block_error()->kind(), BlockError::Kind::EmptyCorruptPartitionedIndex);
}

TEST_F(TableTest, OneEntryTableAndVlogFileIds) {
  auto o = options();
  std::vector<Entry> entries = {
      {"a", 3, 2, ValueLocation::pointer(ValuePointer{1, 7, 31, 1, 1, 0}).encode()},
      {"b", 2, 1, ValueLocation::pointer(ValuePointer{1, 3, 31, 1, 1, 0}).encode()},
      {"c", 1, 5, encode_inline_value(as_bytes("x"))},
  };
  auto t = build(o, entries);
  const auto& p = t->properties();
  EXPECT_EQ(p.oldest_vlog_file_id, 3u);
  EXPECT_EQ(p.set_count, 1u);
  EXPECT_EQ(p.soft_delete_count, 1u);
  EXPECT_EQ(p.point_entry_count, 2u);
  auto one = build(o, {{"only", 1, 2, encode_inline_value(as_bytes("v"))}}, 2);
  EXPECT_EQ(one->properties().data_block_count, 1u);
  EXPECT_EQ(one->properties().index_partitions, 1u);
  EXPECT_EQ(one->metadata().smallest_point, one->metadata().largest_point);
  EXPECT_EQ(TableMetadata::decode(one->metadata().encode()).value(), one->metadata());
}

TEST_F(TableTest, SnappyTablesReadBack) {
  auto o = options();
  o->compression_by_level = {1};
  auto t = build(o, many(100));
  EXPECT_EQ(t->properties().compression, 1);
  auto r = t->get(InternalKey::lookup(as_bytes("user00042"), kMaxSequenceNumber).encode());
  ASSERT_TRUE(r && *r);
}

TEST_F(TableTest, FooterAndMetadataFailures) {
  auto o = options();
  build(o, many(5));
  const Bytes good = *env->contents(table_path("db", 1));
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string text;
  };
  const Case cases[] = {
      {"49 bytes", [](Bytes& b) { b.resize(49); },
       "SSTable error: invalid table (file size is too small: 49 bytes, minimum: 50)"},
      {"bad magic", [](Bytes& b) { b.back() = 0; },
       "SSTable error: invalid table (bad magic number: [57, fb, 80, 8b, 24, 75, 47, 0])"},
      {"format 2", [](Bytes& b) { b[b.size() - 50] = 2; }, "Invalid table format"},
      {"checksum type 2", [](Bytes& b) { b[b.size() - 49] = 2; },
       "SSTable error: Invalid checksum type: 2"},
  };
  for (const auto& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    ASSERT_TRUE(env->set_contents(table_path("db", 1), bad));
    auto t = open_table_file(o, 1);
    ASSERT_FALSE(t) << c.name;
    EXPECT_EQ(t.error().text(), c.text) << c.name;
  }
  TableMetadata m;
  Bytes enc = m.encode();
  EXPECT_EQ(enc.size(), 221u);
  enc[0] = 3;
  EXPECT_EQ(TableMetadata::decode(enc).error().text(),
            "SSTable error: Invalid has_point_keys value: 3");
  enc[0] = 0;
  enc[25 + 161] = 2;
  EXPECT_EQ(TableMetadata::decode(enc).error().text(), "Compression error: Unknown compression type: 2");
  for (std::size_t n = 0; n < 221; n += 13) EXPECT_FALSE(TableMetadata::decode(ByteView(m.encode()).first(n)));
}

TEST_F(TableTest, DamagedTablesFailCleanly) {
  auto o = options();
  build(o, many(40));
  const Bytes good = *env->contents(table_path("db", 1));
  std::mt19937 rng(11);
  for (int round = 0; round < 400; ++round) {
    Bytes bad = good;
    for (int f = 0; f < 4; ++f) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
    ASSERT_TRUE(env->set_contents(table_path("db", 1), bad));
    o->block_cache = std::make_shared<BlockCache>(1 << 20);
    auto t = open_table_file(o, 1);
    if (!t) continue;
    for (int i = 0; i < 40; i += 3)
      (void)(*t)->get(InternalKey::lookup(as_bytes(fmt::format("user{:05}", i)), 99).encode());
  }
}

}  // namespace
}  // namespace mervik::kvstore
