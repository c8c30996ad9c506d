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

// What a write leaves: a value (set, replace, conditional put) or a deletion (del keeps
// history in a versioned store, clr erases it).
enum class Op : std::uint8_t { Set, Replace, Del, Clr };
struct Write {
  Op op = Op::Set;
  std::optional<std::string> value;
};

// One committed version of a key, by the number of the commit that wrote it.
struct Version {
  std::uint64_t commit = 0;
  Write write;
};

struct ModelTx {
  std::unique_ptr<kvs::BackendTransaction> tx;
  bool write = true;
  Map snapshot;             // committed state when it began
  std::uint64_t began = 0;  // commit count when it began
  // Per key: the writes made at each save-point level, last one wins.
  std::map<std::string, std::vector<std::pair<std::uint32_t, Write>>> writes;
  std::uint32_t level = 0;

  const Write* own(const std::string& k) const {
    if (auto it = writes.find(k); it != writes.end() && !it->second.empty())
      return &it->second.back().second;
    return nullptr;
  }
  std::optional<std::string> read(const std::string& k) const {
    if (const Write* w = own(k)) return w->value;
    if (auto it = snapshot.find(k); it != snapshot.end()) return it->second;
    return std::nullopt;
  }
  Map view() const {
    Map out = snapshot;
    for (const auto& [k, list] : writes) {
      if (list.empty()) continue;
      if (list.back().second.value)
        out[k] = *list.back().second.value;
      else
        out.erase(k);
    }
    return out;
  }
  void write_key(const std::string& k, Write w) {
    auto& list = writes[k];
    if (!list.empty() && list.back().first == level)
      list.back().second = std::move(w);
    else
      list.emplace_back(level, std::move(w));
  }
  void rollback_level() {
    for (auto it = writes.begin(); it != writes.end();) {
      std::erase_if(it->second, [&](const auto& w) { return w.first == level; });
      it = it->second.empty() ? writes.erase(it) : std::next(it);
    }
    --level;
  }
};

// The history of every key, read as a transaction that began after `began` commits reads
// at the time taken right after commit `at`: its own write decides; otherwise the newest
// version it can see (commit at most `began`) that is not erased and is at most `at`. The
// newest clr the transaction sees erases itself and everything older; a replace erases
// everything older than itself.
std::optional<std::string> read_at(const std::map<std::string, std::vector<Version>>& history,
                                   const ModelTx& m, const std::string& k, std::uint64_t at) {
  if (const Write* w = m.own(k)) return w->value;
  auto it = history.find(k);
  if (it == history.end()) return std::nullopt;
  std::uint64_t erased_below = 0;  // versions of commits below this one are gone
  for (const auto& v : it->second) {
    if (v.commit > m.began) continue;
    if (v.write.op == Op::Clr) erased_below = std::max(erased_below, v.commit + 1);
    if (v.write.op == Op::Replace) erased_below = std::max(erased_below, v.commit);
  }
  std::optional<std::string> out;
  for (const auto& v : it->second)
    if (v.commit <= m.began && v.commit <= at && v.commit >= erased_below) out = v.write.value;
  return out;
}

struct ModelOptions {
  bool background = false;
  bool vlog = false;
  bool versioned = false;
  bool versioned_index = false;
  // A versioned run reopens at the end with the index switched: built from the tables when
  // it comes on, dropped when it goes off. The answers stay the same.
  bool toggle_index_at_reopen = false;
};

void run_model(std::uint32_t seed, ModelOptions mo) {
  SCOPED_TRACE(
      fmt::format("seed {} versioned {} index {}", seed, mo.versioned, mo.versioned_index));
  auto env = std::make_shared<MemEnv>();
  auto o = mem_options(env);
  o.max_memtable_size = 8 << 10;
  o.level0_compaction_trigger = 2;
  o.max_bytes_for_level_base = 16 << 10;
  o.max_immutable_memtables = 4;
  o.background_tasks = mo.background;
  o.enable_vlog = mo.vlog;
  o.vlog_value_threshold = 100;  // long values leave the tables at flush
  o.versioned = mo.versioned;
  o.versioned_index = mo.versioned_index;
  auto ds = open_ds(o);
  ASSERT_TRUE(ds);
  LsmTree& tree = *ds->tree();

  std::mt19937 rng(seed);
  const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  const auto key = [&] { return fmt::format("k{:02}", pick(40)); };

  Map committed;
  std::map<std::string, std::uint64_t> last_write;  // commit number that last wrote a key
  std::uint64_t commits = 0;
  std::map<std::string, std::vector<Version>> history;
  std::vector<std::uint64_t> times{tree.clock().now()};  // times[c]: right after commit c
  std::vector<ModelTx> open;
  std::uint64_t conflicts = 0;

  // Reads of `m` at the time right after commit `at`: a point read per key, then a range
  // read in either direction and its count.
  const auto check_versioned = [&](ModelTx& m, std::uint64_t at, const std::string& k,
                                   std::string a, std::string b, bool reverse) {
    auto& tx = *m.tx;
    const std::uint64_t t = times[at];
    auto v = tx.get(K(k), t);
    ASSERT_TRUE(v) << v.error().text();
    const auto want_v = read_at(history, m, k, at);
    ASSERT_EQ(v->has_value(), want_v.has_value()) << k << " at " << at;
    if (*v) {
      ASSERT_EQ(S(**v), *want_v) << k << " at " << at;
    }
    if (b < a) std::swap(a, b);
    std::vector<std::pair<std::string, std::string>> want;
    for (std::uint32_t i = 0; i < 40; ++i) {
      const std::string ki = fmt::format("k{:02}", i);
      if (ki < a || ki >= b) continue;
      if (auto x = read_at(history, m, ki, at)) want.emplace_back(ki, *x);
    }
    if (reverse) std::reverse(want.begin(), want.end());
    auto r = reverse ? tx.scanr({K(a), K(b)}, 100, 0, t) : tx.scan({K(a), K(b)}, 100, 0, t);
    ASSERT_TRUE(r) << r.error().text();
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& [gk, gv] : r->pairs) got.emplace_back(S(gk), S(gv));
    ASSERT_EQ(got, want) << a << ".." << b << " at " << at << " reverse=" << reverse;
    auto n = tx.count({K(a), K(b)}, t);
    ASSERT_TRUE(n);
    ASSERT_EQ(*n, want.size());
  };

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
      const bool replace = mo.versioned && pick(6) == 0;
      ASSERT_TRUE(replace ? tx.replace(K(k), K(v)) : tx.set(K(k), K(v)));
      m.write_key(k, Write{replace ? Op::Replace : Op::Set, v});
    } else if (op < 33 && m.write) {
      const std::string k = key();
      const bool clr = pick(2);
      ASSERT_TRUE(clr ? tx.clr(K(k)) : tx.del(K(k)));
      m.write_key(k, Write{clr ? Op::Clr : Op::Del, std::nullopt});
    } else if (op < 38 && m.write) {
      const std::string k = key();
      auto current = m.read(k);
      std::optional<kvs::Val> check;
      if (pick(2) && current) check = K(*current);
      if (pick(4) == 0) check = K("wrong");
      auto r = tx.putc(K(k), K("c"), check);
      const bool expect_ok =
          (current.has_value() == check.has_value()) && (!current || K(*current) == *check);
      ASSERT_EQ(r.has_value(), expect_ok);
      if (expect_ok) m.write_key(k, Write{Op::Set, "c"});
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
      if (mo.versioned) {
        check_versioned(m, pick(static_cast<std::uint32_t>(commits + 1)), k, key(), key(), pick(2));
        if (::testing::Test::HasFatalFailure()) return;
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
      for (auto it = view.lower_bound(a); it != view.end() && it->first < b; ++it)
        want.emplace_back(*it);
      if (reverse) std::reverse(want.begin(), want.end());
      want.erase(want.begin(), want.begin() + std::min<std::size_t>(skip, want.size()));
      if (want.size() > limit) want.resize(limit);
      std::vector<std::pair<std::string, std::string>> got;
      for (auto& [k, v] : r->pairs) got.emplace_back(S(k), S(v));
      ASSERT_EQ(got, want) << a << ".." << b << " reverse=" << reverse << " limit=" << limit
                           << " skip=" << skip;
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
          if (auto it = last_write.find(k); it != last_write.end() && it->second > m.began)
            conflict = true;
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
              const Write& w = list.back().second;
              if (w.value)
                committed[k] = *w.value;
              else
                committed.erase(k);
              history[k].push_back(Version{commits, w});
              last_write[k] = commits;
            }
            times.push_back(tree.clock().now());
          }
        }
      }
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(ti));
    } else if (op < 92) {
      ASSERT_TRUE(tx.cancel());
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(ti));
    } else if (op < 96) {
      ASSERT_TRUE(tree.freeze_active());
      if (!mo.background) {
        ASSERT_TRUE(tree.flush_oldest_immutable());
      }
    } else {
      if (!mo.background) {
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
  if (mo.toggle_index_at_reopen) o.versioned_index = !o.versioned_index;
  ds = open_ds(o);
  ASSERT_TRUE(ds);
  EXPECT_EQ(env->exists("db/versioned_index/index.bpt"), o.versioned_index);
  ModelTx reader;
  reader.tx = begin(*ds, false);
  reader.began = commits;
  auto all = reader.tx->scan({K(""), K("\xff")}, 1000, 0, std::nullopt);
  ASSERT_TRUE(all);
  Map got;
  for (auto& [k, v] : all->pairs) got[S(k)] = S(v);
  EXPECT_EQ(got, committed);
  if (mo.versioned) {
    for (std::uint64_t at = 0; at <= commits; at += 1 + commits / 40) {
      check_versioned(reader, at, key(), "k00", "k40", pick(2));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  const auto levels = ds->tree()->level_table_counts();
  std::size_t deeper = 0;
  for (std::size_t l = 1; l < levels.size(); ++l) deeper += levels[l];
  EXPECT_GT(deeper, 0u) << "compaction never moved data below level 0";
}

TEST(ModelTest, RandomTransactionsMatchTheModel) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) run_model(seed, {});
}

TEST(ModelTest, RandomTransactionsWithValuesInTheValueLog) {
  for (std::uint32_t seed = 21; seed <= 22; ++seed) run_model(seed, {.vlog = true});
}

TEST(ModelTest, RandomTransactionsWithBackgroundWork) {
  for (std::uint32_t seed = 11; seed <= 13; ++seed) run_model(seed, {.background = true});
}

// Reads at a version answer the same with the versioned index on and off: the same seeds
// run against both, and each run reopens with the index switched the other way.
TEST(ModelTest, VersionedReadsWithAndWithoutTheIndex) {
  for (bool index : {false, true}) {
    for (std::uint32_t seed = 31; seed <= 33; ++seed)
      run_model(seed,
                {.versioned = true, .versioned_index = index, .toggle_index_at_reopen = true});
    run_model(41, {.vlog = true, .versioned = true, .versioned_index = index});
    run_model(51, {.background = true, .versioned = true, .versioned_index = index});
  }
}

}  // namespace
}  // namespace mervik::kvstore
