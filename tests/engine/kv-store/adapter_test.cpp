#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;
using Kind = kvs::KvsError::Kind;
using namespace std::literals;

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = std::make_shared<MemEnv>();
    ds = open_ds(mem_options(env));
    ASSERT_TRUE(ds);
    auto tx = begin(*ds);
    ASSERT_TRUE(tx->set(K("a"), K("1")));
    ASSERT_TRUE(tx->set(K("b"), K("2")));
    ASSERT_TRUE(tx->set(K("c"), K("3")));
    ASSERT_TRUE(tx->commit());
  }
  std::optional<std::string> get(kvs::BackendTransaction& tx, std::string_view k) {
    auto v = tx.get(K(k), std::nullopt);
    EXPECT_TRUE(v);
    if (!v || !*v) return std::nullopt;
    return S(**v);
  }
  std::shared_ptr<MemEnv> env;
  std::shared_ptr<MervikDatastore> ds;
};

// Each case runs one operation on a fresh read-write transaction over {a:1, b:2, c:3} and
// states the error (if any) and what key "k" (a or x) reads afterwards in that transaction.
struct OpCase {
  std::string name;
  std::function<kvs::KvsResult<void>(kvs::BackendTransaction&)> op;
  std::optional<Kind> error;
  std::string key;
  std::optional<std::string> after;
};

TEST_F(AdapterTest, PointOperationsTable) {
  const std::vector<OpCase> cases = {
      {"set new", [](auto& t) { return t.set(K("x"), K("9")); }, {}, "x", "9"},
      {"set existing", [](auto& t) { return t.set(K("a"), K("9")); }, {}, "a", "9"},
      {"replace", [](auto& t) { return t.replace(K("a"), K("r")); }, {}, "a", "r"},
      {"put absent", [](auto& t) { return t.put(K("x"), K("9")); }, {}, "x", "9"},
      {"put present", [](auto& t) { return t.put(K("a"), K("9")); }, Kind::TransactionKeyAlreadyExists, "a", "1"},
      {"putc absent/absent", [](auto& t) { return t.putc(K("x"), K("9"), std::nullopt); }, {}, "x", "9"},
      {"putc absent/check", [](auto& t) { return t.putc(K("x"), K("9"), K("1")); }, Kind::TransactionConditionNotMet, "x", std::nullopt},
      {"putc present/same", [](auto& t) { return t.putc(K("a"), K("9"), K("1")); }, {}, "a", "9"},
      {"putc present/absent", [](auto& t) { return t.putc(K("a"), K("9"), std::nullopt); }, Kind::TransactionConditionNotMet, "a", "1"},
      {"putc present/prefix", [](auto& t) { return t.putc(K("a"), K("9"), K("")); }, Kind::TransactionConditionNotMet, "a", "1"},
      {"del", [](auto& t) { return t.del(K("a")); }, {}, "a", std::nullopt},
      {"delc same", [](auto& t) { return t.delc(K("a"), K("1")); }, {}, "a", std::nullopt},
      {"delc other", [](auto& t) { return t.delc(K("a"), K("2")); }, Kind::TransactionConditionNotMet, "a", "1"},
      {"delc absent/absent", [](auto& t) { return t.delc(K("x"), std::nullopt); }, {}, "x", std::nullopt},
      {"clr", [](auto& t) { return t.clr(K("a")); }, {}, "a", std::nullopt},
      {"clrc same", [](auto& t) { return t.clrc(K("a"), K("1")); }, {}, "a", std::nullopt},
      {"clrc absent check", [](auto& t) { return t.clrc(K("a"), std::nullopt); }, Kind::TransactionConditionNotMet, "a", "1"},
      {"set empty key", [](auto& t) { return t.set(K(""), K("9")); }, Kind::Transaction, "a", "1"},
      {"put after own del", [](auto& t) {
         if (auto r = t.del(K("a")); !r) return r;
         return t.put(K("a"), K("p"));
       }, {}, "a", "p"},
      {"put after own set", [](auto& t) {
         if (auto r = t.set(K("x"), K("1")); !r) return r;
         return t.put(K("x"), K("p"));
       }, Kind::TransactionKeyAlreadyExists, "x", "1"},
      {"savepoint rollback", [](auto& t) {
         if (auto r = t.set(K("a"), K("s1")); !r) return r;
         if (auto r = t.new_save_point(); !r) return r;
         if (auto r = t.set(K("a"), K("s2")); !r) return r;
         return t.rollback_to_save_point();
       }, {}, "a", "s1"},
      {"savepoint rollback restores snapshot", [](auto& t) {
         if (auto r = t.new_save_point(); !r) return r;
         if (auto r = t.del(K("a")); !r) return r;
         return t.rollback_to_save_point();
       }, {}, "a", "1"},
      {"rollback without savepoint", [](auto& t) { return t.rollback_to_save_point(); }, Kind::Transaction, "a", "1"},
      {"release keeps the level", [](auto& t) {
         if (auto r = t.new_save_point(); !r) return r;
         if (auto r = t.release_last_save_point(); !r) return r;
         if (auto r = t.set(K("a"), K("z")); !r) return r;
         return t.rollback_to_save_point();
       }, {}, "a", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tx = begin(*ds);
    auto r = c.op(*tx);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().kind(), *c.error) << r.error().text();
    } else {
      ASSERT_TRUE(r) << r.error().text();
    }
    EXPECT_EQ(get(*tx, c.key), c.after);
    ASSERT_TRUE(tx->cancel());
  }
  // Nothing of the cancelled transactions is visible.
  auto tx = begin(*ds, false);
  EXPECT_EQ(get(*tx, "a"), "1");
  EXPECT_EQ(get(*tx, "x"), std::nullopt);
}

TEST_F(AdapterTest, ErrorTextsAndFinishedStates) {
  auto ro = begin(*ds, false);
  EXPECT_EQ(ro->kind(), "mervikkv");
  EXPECT_FALSE(ro->writeable());
  auto w = ro->set(K("a"), K("x"));
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().text(), "Couldn't write to a read only transaction");
  auto c = ro->commit();
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().kind(), Kind::TransactionReadonly);
  EXPECT_TRUE(ro->closed());
  auto again = ro->cancel();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().text(), "Couldn't update a finished transaction");

  auto tx = begin(*ds);
  // A read version on a store without versions is refused before anything else.
  ASSERT_TRUE(tx->cancel());
  auto v = tx->get(K("a"), 5);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error().text(), "The underlying datastore does not support versioned queries");
  EXPECT_EQ(tx->get(K("a"), std::nullopt).error().kind(), Kind::TransactionFinished);

  auto e = begin(*ds);
  auto empty = e->get(K(""), std::nullopt);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().text(), "There was a problem with a transaction: Empty key");

  auto conflict = kvs_error_from_storage(StorageError(StorageError::Kind::TransactionWriteConflict));
  EXPECT_EQ(conflict.text(), "Transaction conflict: Transaction write conflict. This transaction can be retried");
  EXPECT_TRUE(conflict.is_retryable());
}

TEST_F(AdapterTest, WriteConflictFirstCommitterWins) {
  auto t1 = begin(*ds);
  auto t2 = begin(*ds);
  ASSERT_TRUE(t1->set(K("a"), K("t1")));
  ASSERT_TRUE(t2->set(K("a"), K("t2")));
  // Reading a key another transaction changes is never a conflict.
  auto t3 = begin(*ds);
  EXPECT_EQ(get(*t3, "a"), "1");
  ASSERT_TRUE(t3->set(K("z"), K("3")));
  ASSERT_TRUE(t1->commit());
  auto r = t2->commit();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), Kind::TransactionConflict);
  ASSERT_TRUE(t3->commit());
  // The snapshot of t3 did not see t1's value even after t1 committed.
  auto t4 = begin(*ds, false);
  EXPECT_EQ(get(*t4, "a"), "t1");
  EXPECT_EQ(get(*t4, "z"), "3");
}

TEST_F(AdapterTest, RangeReadsLimitsSkipsAndOwnWrites) {
  auto tx = begin(*ds);
  ASSERT_TRUE(tx->set(K("bb"), K("x")));
  ASSERT_TRUE(tx->del(K("c")));
  const kvs::KeyRange all{K("a"), K("z")};
  auto keys = tx->keys(all, 100, 0, std::nullopt);
  ASSERT_TRUE(keys);
  std::vector<std::string> got;
  for (auto& k : keys->keys) got.push_back(S(k));
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "bb"}));
  EXPECT_EQ(keys->key_bytes, 4u);

  struct Case {
    kvs::KeyRange range;
    std::uint32_t limit, skip;
    bool reverse;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {all, 0, 0, false, {}},
      {all, 2, 1, false, {"b", "bb"}},
      {all, 10, 3, false, {}},
      {all, 10, 0, true, {"bb", "b", "a"}},
      {all, 10, 1, true, {"b", "a"}},
      {{K("b"), K("bb")}, 10, 0, false, {"b"}},
      {{K("b"), K("b")}, 10, 0, false, {}},
      {{K("c"), K("z")}, 10, 0, true, {}},
  };
  for (const auto& c : cases) {
    auto r = c.reverse ? tx->scanr(c.range, c.limit, c.skip, std::nullopt)
                       : tx->scan(c.range, c.limit, c.skip, std::nullopt);
    ASSERT_TRUE(r);
    std::vector<std::string> ks;
    std::uint64_t kb = 0, vb = 0;
    for (auto& [k, v] : r->pairs) {
      ks.push_back(S(k));
      kb += k.size();
      vb += v.size();
    }
    EXPECT_EQ(ks, c.want);
    EXPECT_EQ(r->key_bytes, kb);
    EXPECT_EQ(r->value_bytes, vb);
  }
  auto n = tx->count(all, std::nullopt);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 3u);
  EXPECT_EQ(*tx->count({K("b"), K("b")}, std::nullopt), 0u);
}

TEST_F(AdapterTest, DefaultRangeOperationsOverTheAdapter) {
  auto tx = begin(*ds);
  for (int i = 0; i < 1200; ++i) ASSERT_TRUE(tx->set(K(fmt::format("p/{:04}", i)), K("v")));
  ASSERT_TRUE(tx->commit());
  auto t2 = begin(*ds);
  auto all = t2->getp(K("p/"), std::nullopt);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->pairs.size(), 1200u);
  auto m = t2->getm({K("a"), K("nope"), K("c")}, std::nullopt);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->found, 2u);
  EXPECT_EQ(m->found_bytes, 2u);
  EXPECT_FALSE(m->values[1]);
  ASSERT_TRUE(t2->delp(K("p/")));
  EXPECT_EQ(*t2->count({K("p/"), K("p0")}, std::nullopt), 0u);
  ASSERT_TRUE(t2->commit());
  auto t3 = begin(*ds, false);
  EXPECT_EQ(*t3->count({K(""), K("\xff")}, std::nullopt), 3u);
  auto c = t3->compact(std::nullopt);
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().kind(), Kind::CompactionNotSupported);
  auto ts1 = t3->timestamp();
  auto ts2 = t3->timestamp();
  EXPECT_LT(ts1.value()->to_versionstamp(), ts2.value()->to_versionstamp());
}

TEST_F(AdapterTest, StreamsReadInBatchesBothWays) {
  auto tx = begin(*ds, false);
  auto fwd = tx->stream_key_values({K("a"), K("z")}, kvs::ScanDirection::Forward, 1, std::nullopt);
  ASSERT_TRUE(fwd);
  auto b1 = (*fwd)->next_batch(1);
  ASSERT_TRUE(b1);
  ASSERT_EQ(b1->pairs.size(), 1u);
  EXPECT_EQ(S(b1->pairs[0].first), "b");  // the skip applies to the first read only
  auto b2 = (*fwd)->next_batch(5);
  ASSERT_TRUE(b2);
  ASSERT_EQ(b2->pairs.size(), 1u);
  EXPECT_EQ(S(b2->pairs[0].first), "c");
  EXPECT_TRUE((*fwd)->next_batch(5)->pairs.empty());
  auto back = tx->stream_keys({K("a"), K("z")}, kvs::ScanDirection::Backward, 0, std::nullopt);
  ASSERT_TRUE(back);
  std::vector<std::string> got;
  for (;;) {
    auto b = (*back)->next_batch(2);
    ASSERT_TRUE(b);
    if (b->keys.empty()) break;
    for (auto& k : b->keys) got.push_back(S(k));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(TimestampTest, NanosecondCodec) {
  kvs::NanosecondTimestampImpl impl;
  EXPECT_FALSE(impl.from_datetime({-1, 0}));
  auto t = impl.from_datetime({1, 5});
  ASSERT_TRUE(t);
  EXPECT_EQ((*t)->to_versionstamp(), 1'000'000'005u);
  const auto bytes = (*t)->encode();
  auto back = impl.decode(bytes.data(), 8);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)->to_versionstamp(), 1'000'000'005u);
  auto bad = impl.decode(bytes.data(), 7);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text(),
            "The specified timestamp is not valid for the underlying datastore: encoded timestamp not a valid length");
  EXPECT_FALSE((*t)->subtract_duration(2, 0));
  EXPECT_FALSE(impl.from_versionstamp(kvs::u128{1} << 64));
  EXPECT_EQ(kvs::key_successor(K("a\xff")), K("b\x00"s));
}

}  // namespace
}  // namespace mervik::kvstore
