#include "engine/val/vec_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

Value I(std::int64_t i) {
  return Value::from_int(i);
}

std::vector<std::string> texts(const VecSet& s) {
  std::vector<std::string> out;
  for (const Value& v : s) out.push_back(v.to_sql());
  return out;
}

TEST(VecSet, InsertKeepsOrderAndDropsEquals) {
  VecSet s;
  EXPECT_TRUE(s.insert(I(2)));
  EXPECT_TRUE(s.insert(Value::from_string("a")));
  EXPECT_TRUE(s.insert(I(-1)));
  EXPECT_FALSE(s.insert(Value::from_float(2.0)));  // equal to 2: dropped, the stored 2 kept
  EXPECT_EQ(texts(s), (std::vector<std::string>{"-1", "2", "'a'"}));
  EXPECT_FALSE(s.remove(I(5)));
  EXPECT_TRUE(s.remove(Value::from_float(-1.0)));
  EXPECT_EQ(texts(s), (std::vector<std::string>{"2", "'a'"}));
  VecSet empty;
  EXPECT_FALSE(empty.remove(I(1)));
}

TEST(VecSet, FromValuesSortsAndDeduplicates) {
  VecSet s = VecSet::from_values({I(3), Value::from_float(1.0), I(1), I(2), I(3)});
  EXPECT_EQ(texts(s), (std::vector<std::string>{"1f", "2", "3"}));  // the first of equals kept
  EXPECT_FALSE(VecSet::from_sorted({I(2), I(1)}).has_value());
  EXPECT_FALSE(VecSet::from_sorted({I(1), Value::from_float(1.0)}).has_value());
  EXPECT_TRUE(VecSet::from_sorted({I(1), I(2)}).has_value());
}

TEST(VecSet, LinearAndBinarySearchAgreeAround64) {
  for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 66u, 200u}) {
    VecSet s;
    for (std::size_t i = 0; i < n; ++i) s.insert(I(static_cast<std::int64_t>(2 * i)));
    ASSERT_EQ(s.size(), n);
    for (std::int64_t probe = -1; probe <= static_cast<std::int64_t>(2 * n); ++probe) {
      const auto r = s.search(I(probe));
      const bool present = probe >= 0 && probe % 2 == 0 && probe < static_cast<std::int64_t>(2 * n);
      EXPECT_EQ(r.found, present) << n << " " << probe;
      EXPECT_EQ(r.index, static_cast<std::size_t>(std::max<std::int64_t>(0, (probe + 1) / 2)))
          << n << " " << probe;
    }
  }
}

TEST(VecSet, NaNGeometriesOrderAfterNumbersInsteadOfMerging) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  VecSet s;
  s.insert(Value(Geometry(Point{1, 0})));
  s.insert(Value(Geometry(Point{kNaN, 0})));
  s.insert(Value(Geometry(Point{kNaN, 0})));
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"(1, 0)", "(NaN, 0)"}));
}

TEST(VecSet, FlattenOneLevel) {
  const Value a12(Array{I(1), I(2)});
  const Value a23(Array{I(2), I(3)});
  EXPECT_EQ(texts(VecSet::flatten(VecSet::from_values({a12, a23, I(4)}))),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  const Value nested(Array{Value(Array{I(1)})});
  EXPECT_EQ(texts(VecSet::flatten(VecSet::from_values({nested, I(2)}))),
            (std::vector<std::string>{"2", "[1]"}));
  EXPECT_TRUE(VecSet::flatten(VecSet()).empty());
  EXPECT_EQ(Value(Array{a12, I(5), a23}).flatten().to_sql(), "[1, 2, 5, 2, 3]");
}

TEST(VecSet, KindOrderPlacesNumbersBeforeStrings) {
  VecSet s = VecSet::from_values({Value::from_string("0"), I(100), Value(Null{}), Value()});
  EXPECT_EQ(texts(s), (std::vector<std::string>{"NONE", "NULL", "100", "'0'"}));
}

}  // namespace
}  // namespace mervik::val
