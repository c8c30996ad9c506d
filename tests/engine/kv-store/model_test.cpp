// Random transactions against an in-memory model: snapshot isolation, first-committer-wins
// conflicts, save points, range reads in both directions and counts, while memtables are
// frozen, flushed and compacted underneath long-lived snapshots.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kvs_test_support.hpp"

namespace mervik::kvstore {
namespace {

using namespace mervik::kvstore::testing;
using Map = std::map<std::string, std::string>;

struct ModelTx {
  std::unique_ptr<kvs::BackendTransaction> tx;
  bool write = true;
  Map snapshot;          // committed state when it began
  std::uint64_t began = 0;  // commit count when it began
  // Per key: the writes made at each save-point level, last one wins (absent = deleted).
  std::map<std::string, std::vector<std::pair<std::uint32_t, std::optional<std::string>>>> writes;
  std::uint32_t level = 0;

  std::optional<std::string> read(const std::string& k) const {
    if (auto it = writes.find(k); it != writes.end() && !it->second.empty()) return it->second.back().second;
    if (auto it = snapshot.find(k); it != snapshot.end()) return it->second;
    return std::nullopt;
  }
  Map view() const {
    Map out = snapshot;
    for (const auto& [k, list] : writes) {
      if (list.empty()) continue;
      if (list.back().second)
        out[k] = *list.back().second;
      else
        out.erase(k);
    }
    return out;
  }
  void write_key(const std::string& k, std::optional<std::string> v) {
    auto& list = writes[k];
    if (!list.empty() && list.back().first == level)
      list.back().second = std::move(v);
    else
      list.emplace_back(level, std::move(v));
  }
  void rollback_level() {
    for (auto it = writes.begin(); it != writes.end();) {
      std::erase_if(it->second, [&](const auto& w) { return w.first == level; });
      it = it->second.empty() ? writes.erase(it) : std::next(it);
    }
    --level;
  }
};

void run_model(std::uint32_t seed, bool background, bool vlog = false) {
  SCOPED_TRACE(fmt::format("seed {}", seed));
  auto env = std::make_shared<MemEnv>();
  auto o = mem_options(env);
  o.max_memtable_size = 8 << 10;
  o.level0_compaction_trigger = 2;
  o.max_bytes_for_level_base = 16 << 10;
  o.max_immutable_memtables = 4;
  o.background_tasks = background;
  o.enable_vlog = vlog;
  o.vlog_value_threshold = 100;  // long values leave the tables at flush
  auto ds = open_ds(o);
  ASSERT_TRUE(ds);
  LsmTree& tree = *ds->tree();

  std::mt19937 rng(seed);
  const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  const auto key = [&] { return fmt::format("k{:02}", pick(40)); };

  Map committed;
  std::map<std::string, std::uint64_t> last_write;  // commit number that last wrote a key
  std::uint64_t commits = 0;
  std::vector<ModelTx> open;
  std::uint64_t conflicts = 0;

  for (int step = 0; step < 3000; ++step) {
    if (open.size() < 4 || pick(10) == 0) {
      ModelTx m;
      m.write = pick(5) != 0;
      m.tx = begin(*ds, m.write);
      m.snapshot = committed;
      m.began = commits;
      open.push_back(std::move(m));
    }
    const std::size_t ti = pick(static_cast<std::uint32_t>(open.size()));
    ModelTx& m = open[ti];
    auto& tx = *m.tx;
    const std::uint32_t op = pick(100);
    if (op < 25 && m.write) {
      const std::string k = key();
      const std::string v = fmt::format("v{}-{}", step, std::string(pick(300), 'x'));
      ASSERT_TRUE(tx.set(K(k), K(v)));
      m.write_key(k, v);
    } else if (op < 33 && m.write) {
      const std::string k = key();
      ASSERT_TRUE(pick(2) ? tx.del(K(k)) : tx.clr(K(k)));
      m.write_key(k, std::nullopt);
    } else if (op < 38 && m.write) {
      const std::string k = key();
      auto current = m.read(k);
      std::optional<kvs::Val> check;
      if (pick(2) && current) check = K(*current);
      if (pick(4) == 0) check = K("wrong");
      auto r = tx.putc(K(k), K("c"), check);
      const bool expect_ok = (current.has_value() == check.has_value()) && (!current || K(*current) == *check);
      ASSERT_EQ(r.has_value(), expect_ok);
      if (expect_ok) m.write_key(k, "c");
    } else if (op < 41 && m.write) {
      if (pick(2)) {
        ASSERT_TRUE(tx.new_save_point());
        ++m.level;
      } else {
        auto r = tx.rollback_to_save_point();
        ASSERT_EQ(r.has_value(), m.level > 0);
        if (m.level > 0) m.rollback_level();
      }
    } else if (op < 60) {
      const std::string k = key();
      auto v = tx.get(K(k), std::nullopt);
      ASSERT_TRUE(v) << v.error().text();
      ASSERT_EQ(v->has_value(), m.read(k).has_value()) << k;
      if (*v) {
        ASSERT_EQ(S(**v), *m.read(k)) << k;
      }
    } else if (op < 75) {
      std::string a = key(), b = key();
      if (b < a) std::swap(a, b);
      const std::uint32_t limit = pick(12), skip = pick(4);
      const bool reverse = pick(2);
      auto r = reverse ? tx.scanr({K(a), K(b)}, limit, skip, std::nullopt)
                       : tx.scan({K(a), K(b)}, limit, skip, std::nullopt);
      ASSERT_TRUE(r) << r.error().text();
      std::vector<std::pair<std::string, std::string>> want;
      const Map view = m.view();
      for (auto it = view.lower_bound(a); it != view.end() && it->first < b; ++it) want.emplace_back(*it);
      if (reverse) std::reverse(want.begin(), want.end());
      want.erase(want.begin(), want.begin() + std::min<std::size_t>(skip, want.size()));
      if (want.size() > limit) want.resize(limit);
      std::vector<std::pair<std::string, std::string>> got;
      for (auto& [k, v] : r->pairs) got.emplace_back(S(k), S(v));
      ASSERT_EQ(got, want) << a << ".." << b << " reverse=" << reverse << " limit=" << limit << " skip=" << skip;
      auto n = tx.count({K(a), K(b)}, std::nullopt);
      ASSERT_TRUE(n);
      std::uint64_t expect = 0;
      for (auto it = view.lower_bound(a); it != view.end() && it->first < b; ++it) ++expect;
      ASSERT_EQ(*n, expect);
    } else if (op < 88) {
      auto r = tx.commit();
      if (!m.write) {
        ASSERT_FALSE(r);
      } else {
        bool conflict = false;
        for (const auto& [k, list] : m.writes)
          if (auto it = last_write.find(k); it != last_write.end() && it->second > m.began) conflict = true;
        if (m.writes.empty()) conflict = false;
        if (conflict) {
          ASSERT_FALSE(r);
          ASSERT_EQ(r.error().kind(), kvs::KvsError::Kind::TransactionConflict) << r.error().text();
          ++conflicts;
        } else {
          ASSERT_TRUE(r) << r.error().text();
          if (!m.writes.empty()) {
            ++commits;
            for (const auto& [k, list] : m.writes) {
              if (list.back().second)
                committed[k] = *list.back().second;
              else
                committed.erase(k);
            }
            for (const auto& [k, list] : m.writes) last_write[k] = commits;
          }
        }
      }
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(ti));
    } else if (op < 92) {
      ASSERT_TRUE(tx.cancel());
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(ti));
    } else if (op < 96) {
      ASSERT_TRUE(tree.freeze_active());
      if (!background) {
        ASSERT_TRUE(tree.flush_oldest_immutable());
      }
    } else {
      if (!background) {
        while (tree.has_immutable_memtables()) ASSERT_TRUE(tree.flush_oldest_immutable());
      }
      auto c = tree.compact_once();
      ASSERT_TRUE(c) << c.error().text();
    }
  }
  EXPECT_GT(conflicts, 0u);
  open.clear();
  // Everything committed survives a close and a reopen.
  ASSERT_TRUE(ds->shutdown());
  ds.reset();
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  auto tx = begin(*ds, false);
  auto all = tx->scan({K(""), K("\xff")}, 1000, 0, std::nullopt);
  ASSERT_TRUE(all);
  Map got;
  for (auto& [k, v] : all->pairs) got[S(k)] = S(v);
  EXPECT_EQ(got, committed);
  const auto levels = ds->tree()->level_table_counts();
  std::size_t deeper = 0;
  for (std::size_t l = 1; l < levels.size(); ++l) deeper += levels[l];
  EXPECT_GT(deeper, 0u) << "compaction never moved data below level 0";
}

TEST(ModelTest, RandomTransactionsMatchTheModel) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) run_model(seed, /*background=*/false);
}

TEST(ModelTest, RandomTransactionsWithValuesInTheValueLog) {
  for (std::uint32_t seed = 21; seed <= 22; ++seed) run_model(seed, /*background=*/false, /*vlog=*/true);
}

TEST(ModelTest, RandomTransactionsWithBackgroundWork) {
  for (std::uint32_t seed = 11; seed <= 13; ++seed) run_model(seed, /*background=*/true);
}

}  // namespace
}  // namespace mervik::kvstore
