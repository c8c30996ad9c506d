// The store's view of the versioned index: batch inserts under the lock, the purge of stale
// value-log pointers, error texts at the store boundary, concurrent readers.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/kv-store/btree_index.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/value_location.hpp"
#include "tests/engine/kv-store/btree_test_support.hpp"

namespace mervik::kvstore {
namespace {

using btree_test::filled;
using btree_test::ikey;

Bytes pointer_to(std::uint32_t file_id) {
  ValuePointer p;
  p.file_id = file_id;
  p.offset = 31;
  p.key_size = 20;
  p.value_size = 5000;
  return ValueLocation::pointer(p).encode();
}

class BTreeIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env_->create_dir_all("db"));
    auto idx = BPlusTreeIndex::open(env_, "db");
    ASSERT_TRUE(idx) << idx.error().text();
    index_ = *idx;
  }
  std::vector<Bytes> all_keys() {
    std::vector<Bytes> out;
    auto it = index_->new_iterator();
    for (auto r = it->seek_to_first(); r && *r; r = it->next())
      out.emplace_back(it->key().begin(), it->key().end());
    return out;
  }

  std::shared_ptr<FaultInjectionEnv> env_ = std::make_shared<FaultInjectionEnv>();
  std::shared_ptr<BPlusTreeIndex> index_;
};

TEST_F(BTreeIndexTest, PurgeDeletesPointersBelowTheThresholdOnly) {
  std::vector<KeyValuePair> batch;
  std::vector<Bytes> kept;
  // 250 stale pointers: more than two purge batches.
  for (int i = 0; i < 250; ++i)
    batch.emplace_back(ikey(fmt::format("old{:04}", i), 1), pointer_to(1 + i % 4));
  for (std::uint32_t f : {5u, 6u, 9u}) {
    kept.push_back(ikey(fmt::format("new{}", f), 1));
    batch.emplace_back(kept.back(), pointer_to(f));
  }
  kept.push_back(ikey("inline", 1));
  batch.emplace_back(kept.back(), encode_inline_value(to_bytes("hello")));
  kept.push_back(ikey("deleted", 1));
  batch.emplace_back(kept.back(), Bytes{});  // an entry without a value
  kept.push_back(ikey("short-pointer", 1));
  batch.emplace_back(kept.back(), Bytes{1, 1, 0, 0, 0, 1});  // pointer payload of 4 bytes
  ASSERT_TRUE(index_->insert_batch(batch));

  index_->purge_stale_pointers(0);
  EXPECT_EQ(all_keys().size(), batch.size());

  index_->purge_stale_pointers(5);
  std::vector<Bytes> left = all_keys();
  std::sort(kept.begin(), kept.end(), btree_test::KeyLess{});
  EXPECT_EQ(left, kept);

  // The purge is on disk before the caller removes value-log files.
  index_.reset();
  env_->crash();
  auto reopened = BPlusTreeIndex::open(env_, "db");
  ASSERT_TRUE(reopened);
  index_ = *reopened;
  EXPECT_EQ(all_keys(), kept);
}

TEST_F(BTreeIndexTest, ErrorsCarryTheTreeTextAtTheStoreBoundary) {
  std::vector<KeyValuePair> bad{{to_bytes("tiny"), {}}};
  auto st = index_->insert_batch(bad);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().kind(), StorageError::Kind::BPlusTree);
  EXPECT_EQ(st.error().text(),
            "B+ tree error: Serialization error: Key of 4 bytes is shorter than 16 bytes");

  FaultInjectionEnv::Faults faults;
  faults.fail_sync = true;
  env_->set_faults(faults);
  std::vector<KeyValuePair> good{{ikey("k", 1), to_bytes("v")}};
  st = index_->insert_batch(good);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(),
            "B+ tree error: IO error: VFS error: IO error: " + IoError::from_errno(EIO).text());
  EXPECT_FALSE(index_->sync());
  env_->clear_faults();
  EXPECT_TRUE(index_->sync());

  index_.reset();
  auto f = env_->contents("db/index.bpt");
  (*f)[0] = 'X';
  ASSERT_TRUE(env_->set_contents("db/index.bpt", *f));
  auto idx = BPlusTreeIndex::open(env_, "db");
  ASSERT_FALSE(idx);
  EXPECT_EQ(idx.error().text(), "B+ tree error: Deserialization error: Invalid magic number");
}

TEST_F(BTreeIndexTest, DamagedTreeStructureIsAnErrorNotAHang) {
  std::vector<KeyValuePair> batch;
  for (int i = 0; i < 400; ++i)
    batch.emplace_back(ikey(fmt::format("k{:04}", i), 1), filled(60, 1));
  ASSERT_TRUE(index_->insert_batch(batch));
  index_.reset();
  auto file = *env_->contents("db/index.bpt");
  auto header = decode_header(file);
  ASSERT_TRUE(header);
  const std::uint64_t root = header->root_offset;
  ASSERT_EQ(file[root], 0);  // internal
  const std::uint32_t n = get_u32_be(file.data() + root + 1);
  // The root's first child pointer: after the keys and the child count.
  std::uint64_t p = root + 5;
  for (std::uint32_t i = 0; i < n; ++i) p += 4 + get_u32_be(file.data() + p);
  p += 4;

  struct Case {
    const char* name;
    std::uint64_t child;
    std::string text;
  };
  for (const auto& c :
       {Case{"child is the root itself", root,
             fmt::format("B+ tree error: Corruption detected: tree below root {} is "
                         "deeper than 64 levels",
                         root)},
        Case{"misaligned child", PAGE_SIZE + 3, "B+ tree error: Invalid offset"},
        Case{"child is the header", 0, "B+ tree error: Invalid offset"}}) {
    Bytes damaged = file;
    set_u64_be(damaged.data() + p, c.child);
    ASSERT_TRUE(env_->set_contents("db/index.bpt", damaged));
    auto idx = BPlusTreeIndex::open(env_, "db");
    ASSERT_TRUE(idx) << c.name;
    auto got = (*idx)->get(ikey("k0000", 1));
    ASSERT_FALSE(got) << c.name;
    EXPECT_EQ(got.error().text(), c.text) << c.name;
    auto it = (*idx)->new_iterator();
    EXPECT_FALSE(it->seek_to_first()) << c.name;
    it.reset();
    (*idx)->purge_stale_pointers(10);  // swallowed
    std::vector<KeyValuePair> more{{ikey("k0000", 1), to_bytes("v")}};
    EXPECT_FALSE((*idx)->insert_batch(more)) << c.name;
  }
}

TEST_F(BTreeIndexTest, ReadersShareTheIndexWithABatchWriter) {
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) {
        auto it = index_->new_iterator();
        Bytes last;
        for (auto res = it->seek_to_first(); res; res = it->next()) {
          if (!*res) break;
          Bytes k(it->key().begin(), it->key().end());
          if (!last.empty() && !btree_test::KeyLess{}(last, k)) ++failures;
          last = std::move(k);
        }
        it.reset();
        // The lock favours readers: leave the writer gaps between scans.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  for (int b = 0; b < 20; ++b) {
    std::vector<KeyValuePair> batch;
    for (int i = 0; i < 100; ++i)
      batch.emplace_back(ikey(fmt::format("k{:02}-{:03}", i, b), b), filled(80, 1));
    ASSERT_TRUE(index_->insert_batch(batch));
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(all_keys().size(), 2000u);
}

}  // namespace
}  // namespace mervik::kvstore
