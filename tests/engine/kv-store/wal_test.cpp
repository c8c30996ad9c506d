#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/memtable_iterator.hpp"
#include "engine/kv-store/wal.hpp"
#include "engine/kv-store/wal_reader.hpp"
#include "engine/kv-store/wal_replay.hpp"
#include "engine/kv-store/wal_segments.hpp"
#include "engine/kv-store/wal_writer.hpp"

namespace mervik::kvstore {
namespace {

constexpr std::uint64_t kArena = 1 << 20;
// One framed batch of write_batches: header 7, version, sequence, count, kind, key length,
// 7 key bytes, value length, 100 value bytes, timestamp, pointer slot.
constexpr std::size_t kRecord = 7 + 1 + 1 + 1 + 1 + 1 + 7 + 1 + 100 + 1 + 1;

class WalTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(env.create_dir_all(dir)); }

  WalWriter writer(std::uint64_t id = 0, WalOptions o = {}) {
    auto w = WalWriter::open(env, dir, id, o);
    EXPECT_TRUE(w) << (w ? "" : w.error().text());
    return std::move(*w);
  }
  std::string seg(std::uint64_t id) { return path_join(dir, segment_file_name(id)); }

  // Writes `n` batches of one entry each (sequence = i + 1) to segment `id`, synced.
  void write_batches(std::uint64_t id, int n, int first = 0) {
    auto w = writer(id);
    for (int i = first; i < first + n; ++i) {
      Batch b(static_cast<SequenceNumber>(i + 1));
      ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes(fmt::format("key{:04}", i)),
                        as_bytes(std::string(100, 'v')), 0));
      ASSERT_TRUE(w.add_record(b.encode()));
    }
    ASSERT_TRUE(w.sync());
  }

  std::vector<std::uint64_t> record_sizes(std::uint64_t id) {
    auto f = env.open(seg(id), OpenOptions::read_only());
    WalReader r(*f, nullptr, id);
    std::vector<std::uint64_t> out;
    for (auto rec = r.read_record(); rec; rec = r.read_record()) out.push_back(rec->data.size());
    return out;
  }

  std::size_t replayed_entries(const ReplayResult& r) {
    std::size_t n = 0;
    for (const auto& [m, id] : r.memtables) {
      MemtableIterator it(m);
      for (bool ok = it.first(); ok; ok = it.next()) ++n;
    }
    return n;
  }

  void corrupt_byte(std::uint64_t id, std::size_t at) {
    auto bytes = *env.contents(seg(id));
    bytes[at] ^= 0x40;
    ASSERT_TRUE(env.set_contents(seg(id), bytes));
  }

  FaultInjectionEnv env;
  std::string dir = "db/wal";
};

TEST_F(WalTest, FragmentsAcrossBlocks) {
  auto w = writer();
  ASSERT_TRUE(w.add_record(Bytes(100000, 'x')));
  ASSERT_TRUE(w.sync());
  const Bytes file = *env.contents(seg(0));
  // FIRST 32761, MIDDLE 32761, MIDDLE 32761, LAST 1717.
  const std::size_t expect_types[] = {2, 3, 3, 4};
  const std::size_t expect_lengths[] = {32761, 32761, 32761, 1717};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint8_t* h = file.data() + i * kWalBlockSize;
    EXPECT_EQ(h[6], expect_types[i]);
    EXPECT_EQ(get_u16_be(h + 4), expect_lengths[i]);
  }
  EXPECT_EQ(record_sizes(0), std::vector<std::uint64_t>{100000});
}

TEST_F(WalTest, BlockEndsPaddingAndEmptyFirstFragment) {
  {
    auto w = writer();
    ASSERT_TRUE(w.add_record(Bytes(32761, 'a')));  // fills block 0 exactly
    EXPECT_EQ(w.block_offset(), kWalBlockSize);
    ASSERT_TRUE(w.add_record(Bytes(32758, 'b')));  // leaves 3 bytes in block 1
    ASSERT_TRUE(w.add_record(Bytes(5, 'c')));      // padding, then block 2
    ASSERT_TRUE(w.add_record(Bytes(32742, 'd')));  // leaves exactly 7
    ASSERT_TRUE(w.add_record(Bytes(20, 'e')));  // FIRST with an empty payload
    ASSERT_TRUE(w.sync());
  }
  const Bytes file = *env.contents(seg(0));
  EXPECT_EQ(Bytes(file.begin() + 2 * kWalBlockSize - 3, file.begin() + 2 * kWalBlockSize),
            Bytes(3, 0));
  EXPECT_EQ(record_sizes(0), (std::vector<std::uint64_t>{32761, 32758, 5, 32742, 20}));
  // The 20-byte record starts with an empty FIRST fragment in the last 7 bytes of block 2.
  EXPECT_EQ(file[3 * kWalBlockSize - 1], 2);
  EXPECT_EQ(get_u16_be(file.data() + 3 * kWalBlockSize - 3), 0u);
}

TEST_F(WalTest, ReopenContinuesAtBlockOffset) {
  auto w = writer(3);
  ASSERT_TRUE(w.add_record(Bytes(40000 - 14, 'x')));  // two fragments: 40000 bytes in file
  ASSERT_TRUE(w.sync());
  auto again = writer(3);
  EXPECT_EQ(again.block_offset(), 7232u);
  ASSERT_TRUE(again.add_record(Bytes(10, 'y')));
  ASSERT_TRUE(again.sync());
  EXPECT_EQ(record_sizes(3), (std::vector<std::uint64_t>{40000 - 14, 10}));
}

TEST_F(WalTest, Lz4SegmentsRoundTrip) {
  WalOptions o;
  o.compression = WalCompression::Lz4;
  {
    auto w = writer(1, o);
    ASSERT_TRUE(w.add_record(Bytes(50000, 'z')));
    ASSERT_TRUE(w.add_record(to_bytes("short")));
    ASSERT_TRUE(w.sync());
  }
  EXPECT_LT(env.contents(seg(1))->size(), 1000u);
  EXPECT_EQ(writer(1).compression(), WalCompression::Lz4);
  EXPECT_EQ(record_sizes(1), (std::vector<std::uint64_t>{50000, 5}));
  // A hostile length prefix cannot make the reader allocate beyond its input.
  Bytes bomb = {0xFF, 0xFF, 0xFF, 0x7F, 0x00};
  EXPECT_FALSE(decompress_wal_record(bomb));
}

TEST_F(WalTest, ReplayAfterDamagedTails) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool corruption;
    std::size_t entries;  // replayed when no corruption
  };
  const std::size_t rec = kRecord;
  const Case cases[] = {
      {"intact", [](Bytes&) {}, false, 10},
      {"cut inside a header", [&](Bytes& b) { b.resize(9 * rec + 3); }, false, 9},
      {"cut inside a payload", [&](Bytes& b) { b.resize(9 * rec + 20); }, true, 0},
      {"zero-filled tail", [](Bytes& b) { b.resize(b.size() + 5000, 0); }, false, 10},
      {"flipped payload bit", [&](Bytes& b) { b[9 * rec + 30] ^= 1; }, true, 0},
      {"flipped type", [&](Bytes& b) { b[9 * rec + 6] = 7; }, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(env.remove_dir_all(dir));
    ASSERT_TRUE(env.create_dir_all(dir));
    write_batches(0, 10);
    auto bytes = *env.contents(seg(0));
    ASSERT_EQ(bytes.size(), 10 * rec);
    c.damage(bytes);
    ASSERT_TRUE(env.set_contents(seg(0), bytes));
    auto r = replay_wal(env, dir, 0, kArena);
    if (c.corruption) {
      ASSERT_FALSE(r);
      ASSERT_EQ(r.error().kind(), StorageError::Kind::WalCorruption);
      EXPECT_EQ(r.error().wal_corruption_info()->offset, 9 * rec);
      EXPECT_TRUE(r.error().wal_corruption_info()->message.starts_with("Corrupted WAL record: kind="));
    } else {
      ASSERT_TRUE(r) << r.error().text();
      EXPECT_EQ(replayed_entries(*r), c.entries);
      EXPECT_EQ(r->largest_seq, c.entries);
    }
  }
}

TEST_F(WalTest, RepairCutsOnlyATornTail) {
  write_batches(0, 10);
  auto bytes = *env.contents(seg(0));
  bytes.resize(bytes.size() - 30);  // the last record is torn
  ASSERT_TRUE(env.set_contents(seg(0), bytes));
  ASSERT_FALSE(replay_wal(env, dir, 0, kArena));
  ASSERT_TRUE(repair_wal_segment(env, dir, 0));
  auto r = replay_wal(env, dir, 0, kArena);
  ASSERT_TRUE(r);
  EXPECT_EQ(replayed_entries(*r), 9u);
  EXPECT_FALSE(env.exists(path_join(dir, "repair_temp")));
}

TEST_F(WalTest, RepairRefusesToDropAcknowledgedRecords) {
  // Damage in the middle of a segment: intact records follow it.
  write_batches(0, 10);
  corrupt_byte(0, 3 * kRecord + 40);
  auto refused = repair_wal_segment(env, dir, 0);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text().find("intact records follow the damage"), std::string::npos);
  EXPECT_EQ(env.contents(seg(0))->size(), 10u * kRecord);  // untouched

  // Damage at the tail of a segment that later segments follow.
  ASSERT_TRUE(env.remove_dir_all(dir));
  ASSERT_TRUE(env.create_dir_all(dir));
  write_batches(0, 5);
  write_batches(1, 5, 5);
  auto bytes = *env.contents(seg(0));
  bytes.resize(bytes.size() - 30);
  ASSERT_TRUE(env.set_contents(seg(0), bytes));
  ASSERT_FALSE(repair_wal_segment(env, dir, 0));

  // The caller may opt into cutting.
  ASSERT_TRUE(repair_wal_segment(env, dir, 0, RepairOptions{true}));
  auto r = replay_wal(env, dir, 0, kArena);
  ASSERT_TRUE(r);
  EXPECT_EQ(replayed_entries(*r), 9u);
}

TEST_F(WalTest, RepairDeletesAllCorruptSegmentAndIgnoresStaleTemp) {
  write_batches(0, 1);
  corrupt_byte(0, 0);  // checksum of the only record
  ASSERT_TRUE(env.create_dir_all(path_join(dir, "repair_temp")));
  {
    // A stale copy from an interrupted repair must not be spliced in.
    auto stale = WalWriter::open(env, path_join(dir, "repair_temp"), 0, {});
    ASSERT_TRUE(stale->add_record(to_bytes("stale record")));
    ASSERT_TRUE(stale->sync());
  }
  ASSERT_TRUE(repair_wal_segment(env, dir, 0));
  EXPECT_FALSE(env.exists(seg(0)));
  EXPECT_FALSE(env.exists(path_join(dir, "repair_temp")));

  auto missing = repair_wal_segment(env, dir, 4);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "Other error: WAL segment 00000000000000000004.wal does not exist");
}

TEST_F(WalTest, ReplaySkipsSegmentsBelowLogNumberAndGaps) {
  write_batches(1, 2);
  write_batches(3, 2, 2);
  write_batches(7, 2, 4);
  auto r = replay_wal(env, dir, 3, kArena);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->memtables.size(), 2u);
  EXPECT_EQ(r->memtables[0].second, 3u);
  EXPECT_EQ(r->memtables[1].second, 7u);
  EXPECT_EQ(r->largest_seq, 6u);
  EXPECT_TRUE(replay_wal(env, dir, 8, kArena)->memtables.empty());

  ASSERT_TRUE(env.open(path_join(dir, "notes.txt"), OpenOptions::create_truncate()));
  auto bad = replay_wal(env, dir, 0, kArena);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(),
            "WAL error: IO error: kind=invalid input parameter, message=Invalid segment name format");
}

TEST_F(WalTest, ReplaySplitsIntoSeveralMemtables) {
  write_batches(0, 40);
  auto r = replay_wal(env, dir, 0, 4000);  // about 10 entries per memtable
  ASSERT_TRUE(r);
  EXPECT_GT(r->memtables.size(), 1u);
  EXPECT_EQ(replayed_entries(*r), 40u);
}

TEST_F(WalTest, OversizedBatchNeverReachesTheLog) {
  auto wal = Wal::open(std::shared_ptr<Env>(&env, [](Env*) {}), dir, 0, {});
  ASSERT_TRUE(wal);
  Batch big(1);
  ASSERT_TRUE(big.add(std::uint8_t{2}, as_bytes("k"), as_bytes(std::string(5000, 'v')), 0));
  auto r = write_batch_to_wal(**wal, big, 1, true, 4096);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::ArenaFull);
  EXPECT_EQ(env.contents(seg(0))->size(), 0u);
  Batch small(2);
  ASSERT_TRUE(small.add(std::uint8_t{2}, as_bytes("k"), as_bytes("v"), 0));
  auto ok = write_batch_to_wal(**wal, small, 2, true, 4096);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok->entries()[0].value, (Bytes{0, 1, 'v'}));  // inline value location
  auto replay = replay_wal(env, dir, 0, 4096);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->largest_seq, 2u);
}

TEST_F(WalTest, FailedAppendLeavesNoTornRecord) {
  auto w = writer();
  ASSERT_TRUE(w.add_record(to_bytes("first")));
  FaultInjectionEnv::Faults f;
  f.space_left = 10;  // the next record is cut short by a full disk
  env.set_faults(f);
  auto r = w.add_record(Bytes(100, 'x'));
  ASSERT_FALSE(r);
  env.clear_faults();
  ASSERT_TRUE(w.add_record(to_bytes("third")));
  ASSERT_TRUE(w.sync());
  EXPECT_EQ(record_sizes(0), (std::vector<std::uint64_t>{5, 5}));
}

TEST_F(WalTest, FailedSyncIsSticky) {
  auto w = writer();
  ASSERT_TRUE(w.add_record(to_bytes("a")));
  FaultInjectionEnv::Faults f;
  f.fail_sync = true;
  env.set_faults(f);
  ASSERT_FALSE(w.sync());
  env.clear_faults();
  EXPECT_FALSE(w.sync());
  EXPECT_FALSE(w.add_record(to_bytes("b")));
}

TEST_F(WalTest, ShortWritesStillProduceWholeRecords) {
  FaultInjectionEnv::Faults f;
  f.max_write_chunk = 3;
  env.set_faults(f);
  write_batches(0, 5);
  env.clear_faults();
  auto r = replay_wal(env, dir, 0, kArena);
  ASSERT_TRUE(r);
  EXPECT_EQ(replayed_entries(*r), 5u);
}

TEST_F(WalTest, CrashKeepsOnlySyncedRecords) {
  {
    auto w = writer(0);
    ASSERT_TRUE(w.add_record(Batch(1).encode()));
    ASSERT_TRUE(w.sync());
    Batch b(2);
    ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes("k"), as_bytes("v"), 0));
    ASSERT_TRUE(w.add_record(b.encode()));  // written, never synced
  }
  env.crash();
  auto r = replay_wal(env, dir, 0, kArena);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->largest_seq, 1u);
  EXPECT_TRUE(r->any_applied);
}

TEST_F(WalTest, WalOpenPicksActiveSegmentAndCleansRepairFiles) {
  write_batches(3, 1);
  write_batches(9, 1);
  ASSERT_TRUE(env.open(path_join(dir, "00000000000000000004.wal.repair"), OpenOptions::create_truncate()));
  ASSERT_TRUE(env.open(path_join(dir, "00000000000000000004.log"), OpenOptions::create_truncate()));
  EnvRef ref(&env, [](Env*) {});
  auto wal = Wal::open(ref, dir, 5, {});
  ASSERT_TRUE(wal);
  EXPECT_EQ((*wal)->active_id(), 9u);
  EXPECT_FALSE(env.exists(path_join(dir, "00000000000000000004.wal.repair")));
  EXPECT_EQ(list_wal_segment_ids(env, dir).value(), (std::vector<std::uint64_t>{3, 9}));
  EXPECT_EQ((*Wal::open(ref, dir, 12, {}))->active_id(), 12u);
  ASSERT_TRUE((*wal)->rotate());
  EXPECT_EQ((*wal)->active_id(), 10u);
  ASSERT_TRUE((*wal)->close());
  ASSERT_TRUE((*wal)->close());
  EXPECT_FALSE((*wal)->add_record(to_bytes("x")));
}

TEST(BatchTest, RoundTripAndHostileBytes) {
  Batch b(77);
  ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes("k1"), as_bytes("v1"), 5));
  ASSERT_TRUE(b.add(std::uint8_t{0}, as_bytes("k2"), std::nullopt, 6));
  ASSERT_TRUE(b.add(std::uint8_t{24}, as_bytes(""), as_bytes(""), 7));
  b.value_pointers()[0] = ValuePointer{1, 2, 3, 4, 5, 6};
  const Bytes enc = b.encode();
  auto d = Batch::decode(enc);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->starting_seq(), 77u);
  EXPECT_EQ(d->entries()[0], b.entries()[0]);
  EXPECT_FALSE(d->entries()[2].value);  // empty present value reads back absent
  EXPECT_EQ(d->value_pointers()[0], b.value_pointers()[0]);
  for (std::size_t n = 0; n < enc.size(); ++n)
    EXPECT_FALSE(Batch::decode(ByteView(enc).first(n))) << n;
  Bytes bad_kind = enc;
  bad_kind[3] = 8;  // first entry's kind
  EXPECT_FALSE(Batch::decode(bad_kind));
  // A false count far beyond the record fails without a huge allocation.
  Bytes false_count = {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  EXPECT_EQ(Batch::decode(false_count).error().kind(), StorageError::Kind::InvalidBatchRecord);
  Bytes too_big_count = {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F};
  EXPECT_FALSE(Batch::decode(too_big_count));
}

TEST(BatchTest, SizeEstimateLimit) {
  Batch b;
  ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes("k"), as_bytes("v"), 0));
  EXPECT_EQ(b.size_estimate(), 1u + 1 + 1 + 1 + 9);
}

}  // namespace
}  // namespace mervik::kvstore
