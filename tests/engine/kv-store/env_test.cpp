#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/kv-store/fault_injection_env.hpp"
#include "engine/kv-store/posix_env.hpp"

namespace mervik::kvstore {
namespace {

// The same contract on the real disk and in memory.
class EnvContractTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "posix") {
      root = (std::filesystem::temp_directory_path() /
              ("kvstore-env-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
      std::filesystem::remove_all(root);
      env = posix_env();
    } else {
      root = "root";
      env = std::make_shared<MemEnv>();
    }
    ASSERT_TRUE(env->create_dir_all(path_join(root, "a/b")));
  }
  void TearDown() override {
    if (GetParam() == "posix") std::filesystem::remove_all(root);
  }
  std::string root;
  std::shared_ptr<Env> env;
};

TEST_P(EnvContractTest, FilesDirectoriesAndLocks) {
  const std::string p = path_join(root, "a/b/f");
  auto f = env->open(p, OpenOptions::read_write_create());
  ASSERT_TRUE(f);
  ASSERT_TRUE((*f)->write_all_at(0, as_bytes("hello world")));
  ASSERT_TRUE((*f)->sync_data());
  Bytes buf(5);
  ASSERT_EQ((*f)->read_at(6, buf).value(), 5u);
  EXPECT_EQ(buf, to_bytes("world"));
  EXPECT_EQ((*f)->read_at(11, buf).value(), 0u);
  EXPECT_FALSE((*f)->read_exact_at(8, buf));
  EXPECT_EQ((*f)->size().value(), 11u);
  ASSERT_TRUE((*f)->set_len(5));

  auto a = env->open(p, OpenOptions::append_create());
  ASSERT_TRUE((*a)->write_all(as_bytes("!")));
  EXPECT_EQ(read_file(*env, p).value(), to_bytes("hello!"));

  // The whole-file lock excludes a second holder until released.
  auto l1 = env->open(p, OpenOptions::read_only());
  auto l2 = env->open(p, OpenOptions::read_only());
  ASSERT_TRUE((*l1)->lock());
  auto busy = (*l2)->lock();
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().io_error()->kind, IoErrorKind::WouldBlock);
  ASSERT_TRUE((*l1)->unlock());
  EXPECT_TRUE((*l2)->lock());

  ASSERT_TRUE(env->rename(p, path_join(root, "a/g")));
  ASSERT_TRUE(env->sync_dir(path_join(root, "a")));
  auto listed = env->list_dir(path_join(root, "a"));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), 2u);
  auto missing = env->open(p, OpenOptions::read_only());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().io_error()->kind, IoErrorKind::NotFound);
  ASSERT_TRUE(env->remove_dir_all(path_join(root, "a")));
  EXPECT_FALSE(env->exists(path_join(root, "a")));
}

INSTANTIATE_TEST_SUITE_P(Envs, EnvContractTest, ::testing::Values("posix", "memory"));

TEST(FaultInjectionEnvTest, CrashDropsUnsyncedBytesAndNames) {
  FaultInjectionEnv env;
  ASSERT_TRUE(env.create_dir_all("d"));
  {
    auto kept = *env.open("d/kept", OpenOptions::read_write_create());
    ASSERT_TRUE(kept->write_all(as_bytes("durable")));
    ASSERT_TRUE(kept->sync());
    ASSERT_TRUE(env.sync_dir("d"));
    ASSERT_TRUE(kept->write_all(as_bytes(" lost")));
    auto gone = *env.open("d/gone", OpenOptions::read_write_create());
    ASSERT_TRUE(gone->write_all(as_bytes("x")));
    ASSERT_TRUE(gone->sync());  // data synced, name never
    ASSERT_TRUE(env.rename("d/kept", "d/renamed"));  // never made durable
  }
  env.crash();
  EXPECT_EQ(env.contents("d/kept").value(), to_bytes("durable"));
  EXPECT_FALSE(env.exists("d/gone"));
  EXPECT_FALSE(env.exists("d/renamed"));
}

TEST(FaultInjectionEnvTest, InjectedFailures) {
  FaultInjectionEnv env;
  ASSERT_TRUE(env.create_dir_all("d"));
  auto f = *env.open("d/f", OpenOptions::read_write_create());
  FaultInjectionEnv::Faults faults;
  faults.space_left = 4;
  env.set_faults(faults);
  EXPECT_EQ(f->write(as_bytes("abcdef")).value(), 4u);  // cut short
  auto full = f->write(as_bytes("gh"));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().io_error()->kind, IoErrorKind::StorageFull);
  faults = {};
  faults.fail_sync = true;
  faults.path_filter = "other";
  env.set_faults(faults);
  EXPECT_TRUE(f->sync());  // the rule names another path
  faults.path_filter = "d/f";
  env.set_faults(faults);
  EXPECT_FALSE(f->sync());
}

}  // namespace
}  // namespace mervik::kvstore
