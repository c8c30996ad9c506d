#include <gtest/gtest.h>

#include "engine/kv-store/checksum.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/vlog.hpp"
#include "engine/kv-store/vlog_format.hpp"

namespace mervik::kvstore {
namespace {

class VLogTest : public ::testing::Test {
 protected:
  VLogRef open(std::uint64_t max = 1 << 20, bool verify = false) {
    auto v = VLog::open(env, "db/vlog", VLogOptions{max, verify, nullptr});
    EXPECT_TRUE(v) << (v ? "" : v.error().text());
    return v ? *v : nullptr;
  }
  std::string file(std::uint32_t id) { return path_join("db/vlog", vlog_file_name(id)); }

  std::shared_ptr<FaultInjectionEnv> env = std::make_shared<FaultInjectionEnv>();
};

TEST_F(VLogTest, AppendOffsetsFilesAndChecksums) {
  auto v = open(40);
  auto a = v->append(as_bytes("k"), as_bytes("v"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->file_id, 1u);
  EXPECT_EQ(a->offset, 31u);
  auto b = v->append(as_bytes("k"), as_bytes("v"));
  ASSERT_TRUE(b);  // 45 >= 40: a new file
  EXPECT_EQ(b->file_id, 2u);
  EXPECT_EQ(b->offset, 31u);
  ASSERT_TRUE(v->sync());
  const Bytes bytes = *env->contents(file(1));
  ASSERT_EQ(bytes.size(), 45u);
  EXPECT_EQ(a->checksum, crc32(as_bytes("kv")));
  EXPECT_EQ(get_u32_be(bytes.data() + 41), a->checksum);
  auto header = VlogHeader::decode(bytes);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->file_id, 1u);
  EXPECT_EQ(header->max_file_size, 40u);
  EXPECT_EQ(v->read(*a).value(), to_bytes("v"));

  auto big = open(1 << 20);
  auto c = big->append(as_bytes("k"), as_bytes("v"));
  EXPECT_EQ(c->file_id, 2u);  // continues the newest file, without a second header
  EXPECT_EQ(c->offset, 45u);
  auto d = big->append(as_bytes("k2"), as_bytes("v2"));
  EXPECT_EQ(d->offset, 59u);
}

TEST_F(VLogTest, OpenScansTheDirectory) {
  ASSERT_TRUE(env->create_dir_all("db/vlog"));
  for (std::uint32_t id : {1u, 2u, 7u}) {
    VlogHeader h;
    h.file_id = id;
    auto f = env->open(file(id), OpenOptions::create_truncate());
    ASSERT_TRUE((*f)->write_all(h.encode()));
  }
  ASSERT_TRUE(env->open("db/vlog/00000000004294967296.vlog", OpenOptions::create_truncate()));
  auto v = open();
  EXPECT_EQ(v->next_file_id(), 8u);
  EXPECT_EQ(v->active_file_id(), 7u);
  EXPECT_EQ(v->append(as_bytes("k"), as_bytes("v"))->file_id, 7u);
  EXPECT_EQ(v->obsolete_file_ids(7), (std::vector<std::uint32_t>{1, 2}));
  v->retire_files({1});
  EXPECT_FALSE(env->exists(file(1)));

  VlogHeader wrong;
  wrong.file_id = 5;
  auto f = env->open(file(6), OpenOptions::create_truncate());
  ASSERT_TRUE((*f)->write_all(wrong.encode()));
  auto bad = VLog::open(env, "db/vlog", {});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(), "Data corruption detected: File ID mismatch: expected 6, got 5");
}

TEST_F(VLogTest, ResolveValueAndItsFailures) {
  EXPECT_EQ(resolve_value(nullptr, Bytes{0, 1, 'x'}).value(), to_bytes("x"));
  const Bytes short_pointer = {1, 1, 0, 0, 0};
  EXPECT_EQ(resolve_value(nullptr, short_pointer).error().text(),
            "Other error: VLog not available for pointer resolution");
  auto v = open(1 << 20, true);
  EXPECT_EQ(resolve_value(v.get(), ValueLocation{1, 1, Bytes(24, 0)}.encode()).error().text(),
            "Data corruption detected: Invalid ValuePointer size: expected 25 bytes, got 24 bytes");
  auto p = v->append(as_bytes("key"), as_bytes("value"));
  ASSERT_TRUE(v->sync());
  EXPECT_EQ(resolve_value(v.get(), ValueLocation::pointer(*p).encode()).value(), to_bytes("value"));

  // Checksums are compared when asked for.
  Bytes bytes = *env->contents(file(1));
  bytes[31 + 8 + 3] ^= 1;  // a value byte
  ASSERT_TRUE(env->set_contents(file(1), bytes));
  auto r = v->read(*p);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().text().find("Key+Value CRC32 mismatch"), std::string::npos);
  EXPECT_NE(r.error().text().find("ValuePointer { version: 1, file_id: 1, offset: 31"), std::string::npos);

  // A pointer into an empty file, or far beyond a file, fails without a large allocation.
  ASSERT_TRUE(env->open(file(9), OpenOptions::create_truncate()));
  auto empty = v->read(ValuePointer{1, 9, 31, 1, 1, 0});
  ASSERT_FALSE(empty);
  EXPECT_NE(empty.error().text().find("Failed to read VLog entry"), std::string::npos);
  EXPECT_FALSE(v->read(ValuePointer{1, 1, 31, 0xFFFFFFFF, 0xFFFFFFFF, 0}));
}

TEST_F(VLogTest, FailedWriteMovesToANewFile) {
  auto v = open();
  ASSERT_TRUE(v->append(as_bytes("a"), as_bytes("1")));
  ASSERT_TRUE(v->sync());
  FaultInjectionEnv::Faults f;
  f.fail_write = true;
  env->set_faults(f);
  ASSERT_TRUE(v->append(as_bytes("b"), as_bytes("2")));  // still buffered
  EXPECT_FALSE(v->sync());
  env->clear_faults();
  auto p = v->append(as_bytes("c"), as_bytes("3"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->file_id, 2u);  // pointers never name a file whose end is unknown
  ASSERT_TRUE(v->sync());
  EXPECT_EQ(v->read(*p).value(), to_bytes("3"));
}

}  // namespace
}  // namespace mervik::kvstore
