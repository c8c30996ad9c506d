#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_flush.hpp"
#include "engine/kv-store/memtable_iterator.hpp"
#include "engine/kv-store/memtable_rotation.hpp"
#include "engine/kv-store/table_writer.hpp"
#include "engine/kv-store/wal_replay.hpp"

namespace mervik::kvstore {
namespace {

class FakeIndex final : public VersionedIndex {
 public:
  Status insert_batch(std::span<const KeyValuePair> pairs) override {
    if (fail) return mervik::kvstore::fail(StorageError::Kind::BPlusTree, "boom");
    inserted.insert(inserted.end(), pairs.begin(), pairs.end());
    return {};
  }
  void purge_stale_pointers(std::uint32_t threshold) override { purged_below = threshold; }
  Status sync() override { return {}; }
  std::unique_ptr<InternalIterator> new_iterator() override { return nullptr; }  // never read here
  std::vector<KeyValuePair> inserted;
  std::uint32_t purged_below = 0;
  bool fail = false;
};

class StoreTest : public ::testing::Test {
 protected:
  std::shared_ptr<StoreOptions> make_options() {
    auto o = std::make_shared<StoreOptions>();
    o->path = "db";
    o->env = env;
    o->max_memtable_size = 64 << 10;
    o->vlog_value_threshold = 64;
    o->level_count = 7;
    return o;
  }

  // What an open does with the structures: load the manifest, open the log at log_number,
  // replay into memtables, keep the newest as the active one.
  std::unique_ptr<StoreCore> open_store(std::shared_ptr<StoreOptions> o = nullptr) {
    auto s = std::make_unique<StoreCore>();
    s->options = o ? o : make_options();
    EXPECT_TRUE(env->create_dir_all("db/sstables"));
    auto levels = LevelManifest::load(s->options);
    EXPECT_TRUE(levels) << (levels ? "" : levels.error().text());
    s->levels = std::move(*levels);
    auto replay = replay_wal(*env, "db/wal", s->levels.log_number, s->options->max_memtable_size);
    EXPECT_TRUE(replay) << (replay ? "" : replay.error().text());
    auto wal = Wal::open(env, "db/wal", s->levels.log_number, {});
    EXPECT_TRUE(wal);
    s->wal = std::move(*wal);
    replayed = replay->memtables.size();
    for (std::size_t i = 0; i + 1 < replay->memtables.size(); ++i) {
      const auto& [m, segment] = replay->memtables[i];
      EXPECT_TRUE(
          flush_memtable(*s, m, s->levels.take_table_id(), first_needed_segment_after(*replay, i)));
    }
    if (!replay->memtables.empty()) {
      s->active = replay->memtables.back().first;
      s->active->set_wal_segment_id(s->wal->active_id());
    } else {
      s->active = *Memtable::create(s->options->max_memtable_size, s->wal->active_id());
    }
    if (s->options->enable_vlog) {
      VLogOptions vo;
      vo.max_file_size = s->options->vlog_max_file_size;
      s->vlog = *VLog::open(env, "db/vlog", vo);
    }
    return s;
  }

  void commit(StoreCore& s, SequenceNumber seq, std::string_view key, std::size_t value_size = 10) {
    Batch b(seq);
    ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes(key), as_bytes(std::string(value_size, 'v')), seq));
    std::uint64_t segment = 0;
    auto logged = write_batch_to_wal(*s.wal, b, seq, true, s.options->max_memtable_size, &segment);
    ASSERT_TRUE(logged) << logged.error().text();
    auto r = insert_with_rotation(s, *logged, segment);
    ASSERT_TRUE(r) << r.error().text();
  }

  // Every user key visible in the tables and memtables of a store.
  std::set<std::string> contents(StoreCore& s) {
    std::set<std::string> keys;
    auto add_memtable = [&](const MemtableRef& m) {
      MemtableIterator it(m);
      for (bool ok = it.first(); ok; ok = it.next()) keys.emplace(as_chars(it.user_key()));
    };
    add_memtable(s.active);
    for (const auto& e : s.immutables.snapshot()) add_memtable(e.memtable);
    for (const auto& level : s.levels.levels)
      for (const auto& t : *level) {
        for (const auto& k : candidate_keys)
          if (auto r = t->get(InternalKey::lookup(as_bytes(k), kMaxSequenceNumber).encode());
              r && *r)
            keys.insert(k);
      }
    return keys;
  }

  std::shared_ptr<FaultInjectionEnv> env = std::make_shared<FaultInjectionEnv>();
  std::vector<std::string> candidate_keys;
  std::size_t replayed = 0;
};

TEST_F(StoreTest, FreshManifestLayoutAndReload) {
  auto s = open_store();
  const Bytes bytes = *env->contents(manifest_path("db"));
  EXPECT_EQ(bytes.size(), 2u + 8 + 8 + 8 + 1 + 7 * 4 + 4);
  EXPECT_EQ(s->levels.levels.size(), 7u);
  EXPECT_EQ(s->levels.next_table_id->load(), 1u);

  auto o = make_options();
  Bytes v2 = bytes;
  v2[1] = 2;
  ASSERT_TRUE(env->set_contents(manifest_path("db"), v2));
  EXPECT_EQ(LevelManifest::load(o).error().text(),
            "Failed to load manifest: Unsupported manifest format version: 2");
  Bytes cut(bytes.begin(), bytes.end() - 4);  // ends right after the levels
  ASSERT_TRUE(env->set_contents(manifest_path("db"), cut));
  EXPECT_TRUE(LevelManifest::load(o));
  ASSERT_TRUE(env->set_contents(manifest_path("db"), Bytes(bytes.begin(), bytes.begin() + 20)));
  EXPECT_EQ(LevelManifest::load(o).error().text(), "IO error: failed to fill whole buffer");
}

TEST_F(StoreTest, ManifestChecksLogNumberAndLastSequence) {
  auto s = open_store();
  s->levels.log_number = 12;
  ASSERT_TRUE(write_manifest(*env, s->levels));
  for (std::uint64_t id : {3, 10})
    ASSERT_TRUE(env->open(path_join("db/wal", numbered_file_name(id, "wal")),
                          OpenOptions::create_truncate()));
  auto o = make_options();
  auto r = LevelManifest::load(o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::ManifestCorruption);
  s->levels.log_number = 11;
  s->levels.last_sequence = 40;
  ASSERT_TRUE(write_manifest(*env, s->levels));
  EXPECT_EQ(LevelManifest::load(o).error().text(),
            "Failed to load manifest: Manifest last_sequence mismatch: stored=40, computed from "
            "tables=0");
}

TEST_F(StoreTest, LevelChangesOrderAndRevert) {
  auto s = open_store();
  auto table = [&](std::uint64_t id, SequenceNumber seq) {
    auto f = *env->open(table_path("db", id), OpenOptions::create_truncate());
    TableWriter w(f, id, s->options, 0);
    EXPECT_TRUE(
        w.add(InternalKey(to_bytes(fmt::format("k{}", id)), seq, std::uint8_t{2}, 0), Bytes{0, 1}));
    auto size = w.finish();
    return *SSTableReader::open(id, s->options, f, *size);
  };
  LevelManifest m = LevelManifest::fresh("db/manifest/x", 7);
  LevelChange c;
  c.added_tables = {{0, table(1, 5)}, {0, table(2, 9)}, {0, table(3, 7)}, {9, table(4, 1)}};
  c.log_number = 4;
  apply_level_change(m, c);
  auto ids = [&](std::size_t level) {
    std::vector<std::uint64_t> out;
    for (const auto& t : *m.levels[level]) out.push_back(t->id());
    return out;
  };
  EXPECT_EQ(ids(0), (std::vector<std::uint64_t>{2, 3, 1}));
  EXPECT_EQ(m.last_sequence, 9u);
  LevelChange second;
  second.added_tables = {{0, table(5, 7)}};
  second.deleted_tables = {{0, 2}, {9, 1}};
  second.log_number = 3;  // smaller: ignored
  second.added_records = {{77, 5}};
  const Level before = m.levels[0];
  auto undo = apply_level_change(m, second);
  EXPECT_EQ(ids(0), (std::vector<std::uint64_t>{5, 3, 1}));
  EXPECT_EQ(before->size(), 3u);  // readers of the old list are undisturbed
  EXPECT_EQ(m.log_number, 4u);
  revert_level_change(m, undo);
  EXPECT_EQ(ids(0), (std::vector<std::uint64_t>{2, 3, 1}));
  EXPECT_TRUE(m.records.empty());
  EXPECT_EQ(m.last_sequence, 9u);
}

TEST_F(StoreTest, FlushRecordsTableAndLogNumberDurably) {
  auto s = open_store();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(s->wal->rotate());
  for (int i = 0; i < 20; ++i) {
    candidate_keys.push_back(fmt::format("key{:02}", i));
    commit(*s, std::uint64_t(i + 1), candidate_keys.back());
  }
  auto memtable = s->active;
  s->immutables.push(memtable, 12, 6);
  ASSERT_TRUE(flush_memtable(*s, memtable, 12, 7));
  EXPECT_EQ(s->levels.log_number, 7u);
  EXPECT_EQ(s->levels.last_sequence, 20u);
  EXPECT_EQ(s->immutables.size(), 0u);
  ASSERT_EQ(s->levels.levels[0]->size(), 1u);
  // Everything the flush relied on was synced: a crash keeps the table and the manifest.
  env->crash();
  auto reopened = open_store();
  ASSERT_EQ(reopened->levels.levels[0]->size(), 1u);
  EXPECT_EQ(reopened->levels.levels[0]->front()->id(), 12u);
  EXPECT_EQ(reopened->levels.log_number, 7u);
  EXPECT_EQ(contents(*reopened).size(), 20u);
}

TEST_F(StoreTest, FailedManifestWriteRevertsAndLeavesAnOrphan) {
  auto s = open_store();
  commit(*s, 1, "a");
  auto memtable = s->active;
  s->immutables.push(memtable, 3, 0);
  FaultInjectionEnv::Faults f;
  f.fail_rename = true;
  f.path_filter = "manifest";
  env->set_faults(f);
  auto r = flush_memtable(*s, memtable, 3, 1);
  env->clear_faults();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().text().starts_with(
      "Other error: Failed to atomically update manifest: table_id=3, log_number=1: IO error:"));
  EXPECT_TRUE(s->levels.levels[0]->empty());
  EXPECT_EQ(s->levels.log_number, 0u);
  EXPECT_EQ(s->immutables.size(), 1u);
  EXPECT_FALSE(s->background_error.check());
  // The old manifest is intact and no temporary file is left behind.
  auto entries = *env->list_dir("db/manifest");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, manifest_file_name());

  // At the next open the table file that no level names is removed; other names stay.
  ASSERT_TRUE(env->open("db/sstables/notes.txt", OpenOptions::create_truncate()));
  ASSERT_TRUE(env->open("db/sstables/0000000000000000004.sst", OpenOptions::create_truncate()));
  auto reopened = open_store();
  EXPECT_EQ(replayed, 1u);  // the log still holds the batch
  ASSERT_TRUE(remove_orphaned_tables(*reopened));
  EXPECT_FALSE(env->exists(table_path("db", 3)));
  EXPECT_TRUE(env->exists("db/sstables/notes.txt"));
  EXPECT_TRUE(env->exists("db/sstables/0000000000000000004.sst"));
}

TEST_F(StoreTest, LongValuesMoveToTheValueLogAndIndex) {
  auto o = make_options();
  o->enable_vlog = true;
  auto s = open_store(o);
  auto index = std::make_shared<FakeIndex>();
  s->versioned_index = index;
  candidate_keys = {"long", "short"};
  commit(*s, 1, "long", 65);
  commit(*s, 2, "short", 64);
  ASSERT_TRUE(flush_memtable(*s, s->active, 1, 1));
  const auto& t = s->levels.levels[0]->front();
  EXPECT_EQ(t->properties().oldest_vlog_file_id, 1u);
  auto long_value = t->get(InternalKey::lookup(as_bytes("long"), 9).encode());
  ASSERT_TRUE(long_value && *long_value);
  EXPECT_TRUE(ValueLocation::decode((*long_value)->second)->is_pointer());
  EXPECT_EQ(resolve_value(s->vlog.get(), (*long_value)->second).value(), Bytes(65, 'v'));
  auto short_value = t->get(InternalKey::lookup(as_bytes("short"), 9).encode());
  EXPECT_FALSE(ValueLocation::decode((*short_value)->second)->is_pointer());
  ASSERT_EQ(index->inserted.size(), 2u);
  EXPECT_EQ(index->purged_below, 1u);
  EXPECT_EQ(vlog_cleanup_threshold(s->levels), 1u);

  index->fail = true;
  commit(*s, 3, "x");
  auto r = flush_memtable(*s, s->active, 2, 1);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::BPlusTree);
  EXPECT_EQ(s->levels.levels[0]->size(), 1u);
}

TEST_F(StoreTest, RotationOnAFullMemtable) {
  auto s = open_store();
  for (int i = 0; i < 100 && s->immutables.size() == 0; ++i) {
    candidate_keys.push_back(fmt::format("k{:03}", i));
    commit(*s, std::uint64_t(i + 1), candidate_keys.back(), 1000);
  }
  ASSERT_EQ(s->immutables.size(), 1u);
  const auto old = s->immutables.snapshot()[0];
  EXPECT_EQ(old.wal_segment_id, 0u);
  EXPECT_EQ(old.table_id, 1u);
  EXPECT_EQ(s->wal->active_id(), 1u);
  EXPECT_FALSE(s->active->is_empty());  // holds the batch that did not fit

  // A batch larger than a whole arena is refused before the log, without rotating.
  Batch huge(500);
  ASSERT_TRUE(huge.add(std::uint8_t{2}, as_bytes("huge"), as_bytes(std::string(70000, 'h')), 0));
  auto r = write_batch_to_wal(*s->wal, huge, 500, true, s->options->max_memtable_size);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), StorageError::Kind::ArenaFull);
  auto direct = insert_with_rotation(*s, huge, s->wal->active_id());
  ASSERT_FALSE(direct);
  EXPECT_EQ(s->wal->active_id(), 1u);

  // Reopen: replay rebuilds both memtables; nothing is lost.
  const auto before = contents(*s);
  auto reopened = open_store();
  EXPECT_EQ(replayed, 2u);
  EXPECT_EQ(reopened->wal->active_id(), 1u);
  EXPECT_EQ(reopened->levels.levels[0]->size(), 1u);  // the older memtable became a table
  EXPECT_EQ(contents(*reopened), before);
}

TEST_F(StoreTest, FailedLogRotationLeavesTheMemtables) {
  auto s = open_store();
  FaultInjectionEnv::Faults f;
  f.fail_sync = true;
  f.path_filter = "wal";
  env->set_faults(f);
  // Unsynced appends go through; the rotation must sync the segment it leaves and fails.
  Status r;
  for (int i = 0; i < 100 && r; ++i) {
    Batch b(std::uint64_t(i + 1));
    ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes(fmt::format("k{:03}", i)),
                      as_bytes(std::string(1000, 'v')), 0));
    std::uint64_t segment = 0;
    auto logged = write_batch_to_wal(*s->wal, b, std::uint64_t(i + 1), false,
                                     s->options->max_memtable_size, &segment);
    ASSERT_TRUE(logged);
    r = insert_with_rotation(*s, *logged, segment);
  }
  env->clear_faults();
  ASSERT_FALSE(r);
  EXPECT_TRUE(
      r.error().text().starts_with("Other error: Failed to rotate WAL before memtable rotation: "))
      << r.error().text();
  EXPECT_EQ(s->immutables.size(), 0u);
  EXPECT_EQ(s->wal->active_id(), 0u);
  EXPECT_FALSE(s->active->is_empty());
}

TEST_F(StoreTest, ShutdownFlushAndReopenAfterEachStep) {
  auto s = open_store();
  EXPECT_TRUE(flush_all_memtables(*s));  // nothing to do: no change at all
  EXPECT_EQ(s->levels.log_number, 0u);

  for (int i = 0; i < 100 && s->immutables.size() == 0; ++i) {
    candidate_keys.push_back(fmt::format("k{:03}", i));
    commit(*s, std::uint64_t(i + 1), candidate_keys.back(), 1000);
  }
  const auto expected = contents(*s);
  const std::uint64_t segment = s->wal->active_id();
  ASSERT_TRUE(flush_all_memtables(*s));
  EXPECT_EQ(s->wal->active_id(), segment);  // the log is not rotated
  EXPECT_EQ(s->levels.log_number, segment + 1);
  EXPECT_EQ(s->levels.levels[0]->size(), 2u);
  EXPECT_TRUE(s->active->is_empty());
  EXPECT_EQ(contents(*s), expected);
  ASSERT_TRUE(s->wal->close());
  s.reset();

  env->crash();
  auto reopened = open_store();
  EXPECT_EQ(replayed, 0u);  // everything is in tables
  EXPECT_EQ(contents(*reopened), expected);
  EXPECT_EQ(reopened->wal->active_id(), segment + 1);
  // Writes after the reopen land in a segment that replay reads.
  candidate_keys.push_back("after");
  commit(*reopened, 1000, "after");
  reopened.reset();
  auto again = open_store();
  EXPECT_EQ(replayed, 1u);
  EXPECT_TRUE(contents(*again).contains("after"));
}

TEST_F(StoreTest, RotatingBatchKeepsItsSegmentNeeded) {
  auto s = open_store();
  int n = 0;
  for (; n < 100 && s->immutables.size() == 0; ++n) {
    candidate_keys.push_back(fmt::format("k{:03}", n));
    commit(*s, std::uint64_t(n + 1), candidate_keys.back(), 1000);
  }
  // The batch that triggered the rotation was logged in segment 0 but sits in the new
  // memtable: flushing the old memtable must not move log_number past segment 0.
  EXPECT_EQ(s->active->wal_segment_id(), 0u);
  const auto old = s->immutables.snapshot()[0];
  ASSERT_TRUE(flush_immutable(*s, old));
  EXPECT_EQ(s->levels.log_number, 0u);
  env->crash();
  auto reopened = open_store();
  EXPECT_TRUE(contents(*reopened).contains(candidate_keys.back()));
}

TEST_F(StoreTest, ReplayedSegmentSpanningMemtablesStaysNeeded) {
  auto o = make_options();
  o->max_memtable_size = 8 << 10;
  {
    auto s = open_store(o);
    for (int i = 0; i < 40; ++i) {
      candidate_keys.push_back(fmt::format("k{:03}", i));
      // Straight to the log: one segment holding more than one memtable's worth.
      Batch b(std::uint64_t(i + 1));
      ASSERT_TRUE(b.add(std::uint8_t{2}, as_bytes(candidate_keys.back()),
                        as_bytes(std::string(500, 'v')), 0));
      ASSERT_TRUE(write_batch_to_wal(*s->wal, b, std::uint64_t(i + 1), true, o->max_memtable_size));
    }
  }
  auto first = open_store(o);
  EXPECT_GT(replayed, 1u);
  EXPECT_EQ(first->levels.log_number, 0u);  // segment 0 still feeds the active memtable
  env->crash();
  auto second = open_store(o);
  EXPECT_EQ(contents(*second).size(), 40u);
}

TEST_F(StoreTest, ShutdownWithOnlyImmutablesMovesLogNumber) {
  auto s = open_store();
  commit(*s, 1, "a");
  auto m = std::exchange(s->active, *Memtable::create(s->options->max_memtable_size, 0));
  s->immutables.push(m, s->levels.take_table_id(), 0);
  ASSERT_TRUE(s->wal->rotate());
  ASSERT_TRUE(flush_all_memtables(*s));
  EXPECT_EQ(s->levels.log_number, 2u);  // past the current segment 1
}

}  // namespace
}  // namespace mervik::kvstore
