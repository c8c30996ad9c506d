#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;

class VersionedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_shared<MemEnv>();
    auto o = mem_options(env);
    o.versioned = true;
    o.background_tasks = false;
    o.level0_compaction_trigger = 1;
    ds = open_ds(o);
    ASSERT_TRUE(ds);
  }
  std::uint64_t now() { return ds->tree()->clock().now(); }
  void commit(const std::function<void(kvs::BackendTransaction&)>& f) {
    auto tx = begin(*ds);
    f(*tx);
    ASSERT_TRUE(tx->commit());
  }
  std::optional<std::string> at(const std::string& k, std::uint64_t v) {
    auto tx = begin(*ds, false);
    auto r = tx->get(K(k), v);
    EXPECT_TRUE(r) << r.error().text();
    if (!r || !*r) return std::nullopt;
    return S(**r);
  }
  std::vector<std::string> keys_at(std::uint64_t v, bool reverse = false) {
    auto tx = begin(*ds, false);
    auto r = reverse ? tx->keysr({K("a"), K("z")}, 100, 0, v) : tx->keys({K("a"), K("z")}, 100, 0, v);
    EXPECT_TRUE(r);
    std::vector<std::string> out;
    for (auto& k : r->keys) out.push_back(S(k));
    auto n = tx->count({K("a"), K("z")}, v);
    EXPECT_EQ(*n, out.size());
    return out;
  }
  std::shared_ptr<MemEnv> env;
  std::shared_ptr<MervikDatastore> ds;
};

TEST_F(VersionedTest, ReadsAtATimestampThroughMemtablesTablesAndCompaction) {
  const std::uint64_t t0 = now();
  commit([](auto& t) { ASSERT_TRUE(t.set(K("k"), K("v1"))); ASSERT_TRUE(t.set(K("m"), K("m1"))); });
  const std::uint64_t t1 = now();
  commit([](auto& t) { ASSERT_TRUE(t.set(K("k"), K("v2"))); });
  const std::uint64_t t2 = now();
  commit([](auto& t) { ASSERT_TRUE(t.del(K("k"))); });
  const std::uint64_t t3 = now();
  commit([](auto& t) { ASSERT_TRUE(t.set(K("k"), K("v4"))); });
  const std::uint64_t t4 = now();

  const auto check = [&] {
    EXPECT_EQ(at("k", t0), std::nullopt);
    EXPECT_EQ(at("k", t1), "v1");
    EXPECT_EQ(at("k", t2), "v2");
    EXPECT_EQ(at("k", t3), std::nullopt);  // deleted at that time
    EXPECT_EQ(at("k", t4), "v4");
    EXPECT_EQ(keys_at(t0), std::vector<std::string>{});
    EXPECT_EQ(keys_at(t2), (std::vector<std::string>{"k", "m"}));
    EXPECT_EQ(keys_at(t3), (std::vector<std::string>{"m"}));
    EXPECT_EQ(keys_at(t3, true), (std::vector<std::string>{"m"}));
    EXPECT_EQ(keys_at(t4, true), (std::vector<std::string>{"m", "k"}));
    auto tx = begin(*ds, false);
    auto s = tx->scan({K("a"), K("z")}, 10, 0, t2);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->pairs.size(), 2u);
    EXPECT_EQ(S(s->pairs[0].second), "v2");
  };
  check();
  LsmTree& tree = *ds->tree();
  ASSERT_TRUE(tree.freeze_active());
  ASSERT_TRUE(tree.flush_oldest_immutable());
  check();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(tree.compact_once());
  EXPECT_EQ(tree.level_table_counts()[0], 0u);
  check();

  // A hard deletion takes the whole history with it.
  commit([](auto& t) { ASSERT_TRUE(t.clr(K("k"))); });
  EXPECT_EQ(at("k", t2), std::nullopt);
  EXPECT_EQ(at("m", now()), "m1");
}

TEST_F(VersionedTest, OwnWritesShowAtEveryVersionAndReplaceEndsHistory) {
  commit([](auto& t) { ASSERT_TRUE(t.set(K("r"), K("a"))); });
  const std::uint64_t t1 = now();
  auto tx = begin(*ds);
  ASSERT_TRUE(tx->set(K("r"), K("own")));
  EXPECT_EQ(S(**tx->get(K("r"), t1)), "own");
  ASSERT_TRUE(tx->cancel());
  commit([](auto& t) { ASSERT_TRUE(t.replace(K("r"), K("b"))); });
  EXPECT_EQ(at("r", now()), "b");
  EXPECT_EQ(at("r", t1), std::nullopt);
}

}  // namespace
}  // namespace mervik::kvstore
