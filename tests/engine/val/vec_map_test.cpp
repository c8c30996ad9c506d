#include "engine/val/vec_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/val/strand.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

using Map = VecMap<Strand, int>;

std::vector<std::string> keys_of(const Map& m) {
  std::vector<std::string> out;
  for (const auto& [k, v] : m) out.push_back(k.to_string());
  return out;
}

TEST(VecMap, KeepsByteOrder) {
  Map m;
  m.insert("b", 1);
  m.insert("a", 2);
  m.insert("B", 3);
  EXPECT_EQ(keys_of(m), (std::vector<std::string>{"B", "a", "b"}));
  Map p;
  p.insert("ab", 1);
  p.insert("a", 2);
  EXPECT_EQ(keys_of(p), (std::vector<std::string>{"a", "ab"}));
}

TEST(VecMap, InsertReplacesAndRemoveShifts) {
  Map m;
  EXPECT_FALSE(m.insert("k", 1).has_value());
  EXPECT_EQ(m.insert("k", 2), std::optional<int>(1));
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(*m.get("k"), 2);
  EXPECT_FALSE(m.remove("missing").has_value());
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(m.remove("k"), std::optional<int>(2));
  EXPECT_TRUE(m.empty());
  EXPECT_FALSE(m.remove("k").has_value());
}

TEST(VecMap, EntryOrInsertEmptyObject) {
  Object o;
  Value& v = o.entry("x").or_insert_empty_object();
  EXPECT_TRUE(v.is_object());
  EXPECT_EQ(o.size(), 1u);
  o.get("x")->get_if<Object>()->insert("y", Value::from_int(5));
  o.entry("x").or_insert_empty_object();
  EXPECT_EQ(o.size(), 1u);
  EXPECT_EQ(o.get("x")->to_sql(), "{ y: 5 }");
  // An owned text of more than 23 bytes becomes a heap key.
  const std::string long_key(24, 'k');
  o.insert_string(long_key, Value(true));
  EXPECT_TRUE(o.at_index(o.search(long_key).index).first.is_heap());
}

// Linear search up to 64 entries, bisection from 65: both must agree with a reference for every
// present key and every gap (before the first, between, after the last).
TEST(VecMap, LinearAndBinarySearchAgreeAround64) {
  for (std::size_t n : {0u, 1u, 2u, 63u, 64u, 65u, 66u, 130u}) {
    Map m;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i) {
      keys.push_back("k" + std::to_string(1000 + 2 * i));  // gaps at odd numbers
      m.insert(Strand(keys.back()), static_cast<int>(i));
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> probes = {"", "a", "zz"};
    for (std::size_t i = 0; i < n + 1; ++i) probes.push_back("k" + std::to_string(999 + 2 * i));
    probes.insert(probes.end(), keys.begin(), keys.end());
    for (const std::string& p : probes) {
      const auto it = std::lower_bound(keys.begin(), keys.end(), p);
      const bool found = it != keys.end() && *it == p;
      const auto s = m.search(p);
      EXPECT_EQ(s.found, found) << n << " " << p;
      EXPECT_EQ(s.index, static_cast<std::size_t>(it - keys.begin())) << n << " " << p;
    }
  }
}

TEST(VecMap, FromSortedRejectsDisorderAndDuplicates) {
  using E = Map::Entry;
  EXPECT_TRUE(Map::from_sorted({E{"a", 1}, E{"b", 2}}).has_value());
  EXPECT_FALSE(Map::from_sorted({E{"b", 1}, E{"a", 2}}).has_value());
  EXPECT_FALSE(Map::from_sorted({E{"a", 1}, E{"a", 2}}).has_value());
  Map u = Map::from_unsorted({E{"b", 1}, E{"a", 2}, E{"b", 3}});
  EXPECT_EQ(keys_of(u), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*u.get("b"), 3);
}

}  // namespace
}  // namespace mervik::val
