#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/types/public_kind.hpp"
#include "engine/types/public_value.hpp"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;

TEST(PublicValueOrder, NumbersOfDifferentKindsCompareByValue) {
  EXPECT_TRUE(eq(I(1), F(1.0)));
  EXPECT_TRUE(eq(I(1), D("1.00")));
  EXPECT_TRUE(eq(F(1.0), D("1")));
  EXPECT_EQ(cmp(I(1), F(1.0)), std::weak_ordering::equivalent);
  EXPECT_TRUE(eq(I(0), F(-0.0)));
  // Compared exactly, not by rounding the integer to a double.
  EXPECT_FALSE(eq(I(9007199254740993), F(9007199254740992.0)));
  EXPECT_EQ(cmp(I(9007199254740993), F(9007199254740992.0)), std::weak_ordering::greater);
  EXPECT_EQ(cmp(I(2), F(2.5)), std::weak_ordering::less);
  EXPECT_EQ(cmp(I(-2), F(-2.5)), std::weak_ordering::greater);
  // Non-finite floats order by their sign against every integer.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(cmp(I(std::numeric_limits<std::int64_t>::max()), F(nan)), std::weak_ordering::less);
  EXPECT_EQ(cmp(I(0), F(-std::numeric_limits<double>::infinity())), std::weak_ordering::greater);
  EXPECT_EQ(cmp(D("0.1"), F(0.1)), std::weak_ordering::less);  // 0.1 as a double is above 0.1
  EXPECT_FALSE(eq(F(nan), F(1.0)));
}

TEST(PublicValueOrder, VariantsOrderByTheirNumber) {
  const PublicValue sorted[] = {
      PublicValue(None{}),
      PublicValue(Null{}),
      B(false),
      B(true),
      I(-1),
      F(1.5),
      S("a"),
      S("ab"),
      PublicValue(Bytes({0})),
      PublicValue(Duration{1, 0}),
      dt(0),
      PublicValue(uuid_of("00000000-0000-0000-0000-000000000001")),
      geo(Point{1, 2}),
      PublicValue(Table{"t"}),
      rid("t", std::int64_t{1}),
      PublicValue(File{"b", "/k"}),
      range(incl(I(1)), excl(I(2))),
      regex("a"),
      arr({I(1)}),
      obj({{"a", I(1)}}),
      set({I(1)}),
  };
  for (std::size_t i = 0; i + 1 < std::size(sorted); ++i) {
    EXPECT_EQ(cmp(sorted[i], sorted[i + 1]), std::weak_ordering::less) << "at " << i;
    EXPECT_EQ(cmp(sorted[i + 1], sorted[i]), std::weak_ordering::greater) << "at " << i;
    EXPECT_FALSE(eq(sorted[i], sorted[i + 1]));
    EXPECT_TRUE(eq(sorted[i], sorted[i]));
  }
}

TEST(PublicValueOrder, PayloadOrders) {
  // Strings bytewise and unsigned: a non-ASCII byte sorts after every ASCII one.
  EXPECT_EQ(cmp(S("z"), S("\xC3\xA9")), std::weak_ordering::less);
  EXPECT_EQ(cmp(arr({I(1)}), arr({I(1), I(0)})), std::weak_ordering::less);
  EXPECT_EQ(cmp(obj({{"a", I(2)}}), obj({{"b", I(1)}})), std::weak_ordering::less);
  EXPECT_EQ(cmp(rid("a", std::int64_t{9}), rid("b", std::int64_t{1})), std::weak_ordering::less);
  // Record-id keys order by key variant first: a number key before a string key.
  EXPECT_EQ(cmp(rid("t", std::int64_t{100}), rid("t", std::string("1"))), std::weak_ordering::less);
  // Bounds: unbounded, then included, then excluded.
  const auto unbounded = range(Unbounded{}, Unbounded{});
  const auto included = range(incl(I(1)), Unbounded{});
  const auto excluded = range(excl(I(1)), Unbounded{});
  EXPECT_EQ(cmp(unbounded, included), std::weak_ordering::less);
  EXPECT_EQ(cmp(included, excluded), std::weak_ordering::less);
  EXPECT_EQ(cmp(range(incl(I(1)), incl(I(5))), range(incl(I(1)), excl(I(5)))),
            std::weak_ordering::less);
}

TEST(PublicValueOrder, GeometryWithNaNComparesEqualButIsNotEqual) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto a = geo(Point{nan, 0});
  const auto b = geo(Point{1, 0});
  EXPECT_EQ(cmp(a, b), std::weak_ordering::equivalent);
  EXPECT_FALSE(eq(a, b));
  EXPECT_FALSE(eq(a, a));
  // Different geometry variants still order by variant.
  EXPECT_EQ(cmp(a, geo(geometry::Line{{{nan, nan}}})), std::weak_ordering::less);
  // Polygons compare interior rings before the exterior ring.
  const auto p1 = geo(Polygon{{{9, 9}}, {{{0, 0}}}});
  const auto p2 = geo(Polygon{{{0, 0}}, {{{1, 1}}}});
  EXPECT_EQ(cmp(p1, p2), std::weak_ordering::less);
}

TEST(PublicSet, BuildingKeepsTheLastOfEqualNeighboursAndInsertKeepsThePresentOne) {
  auto s = PublicSet::from_values({I(1), F(1.0)});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(std::get<PublicNumber>(s.values()[0].inner).is_float());

  auto t = PublicSet::from_values({I(1)});
  EXPECT_FALSE(t.insert(F(1.0)));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(std::get<PublicNumber>(t.values()[0].inner).is_int());

  auto u = PublicSet::from_values_keep_first({I(3), I(1), F(3.0), I(2)});
  ASSERT_EQ(u.size(), 3u);
  EXPECT_TRUE(std::get<PublicNumber>(u.values()[2].inner).is_int());
  EXPECT_TRUE(eq(PublicValue(u), set({I(1), I(2), I(3)})));
}

TEST(PublicValueKind, KindIsNeverNarrowedByThePayload) {
  const std::pair<PublicValue, std::string> cases[] = {
      {PublicValue(None{}), "none"},
      {F(1.5), "number"},
      {D("1"), "number"},
      {arr({S("a")}), "array<any>"},
      {set({}), "set<any>"},
      {rid("person", std::int64_t{1}), "record"},
      {PublicValue(Table{"person"}), "table"},
      {geo(Point{0, 0}), "geometry"},
      {PublicValue(File{"b", "k"}), "file"},
      {range(Unbounded{}, Unbounded{}), "range"},
      {regex("x"), "regex"},
      {obj({}), "object"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(kind_text(kind_of(value)), text);
}

TEST(PublicObject, OrderInsertAndExtend) {
  PublicObject o = object_of({{"b", I(1)}, {"a", I(2)}, {"B", I(3)}});
  std::string keys;
  for (const auto& [k, v] : PublicObject(o).entries) keys += k;
  EXPECT_EQ(keys, "Bab");

  EXPECT_FALSE(o.insert("c", I(4)).has_value());
  const auto old = o.insert("a", I(5));
  ASSERT_TRUE(old.has_value());
  EXPECT_TRUE(eq(*old, I(2)));
  EXPECT_EQ(o.size(), 4u);
  EXPECT_EQ(o.get("zz"), nullptr);

  PublicObject target = object_of({{"x", I(1)}, {"y", I(2)}});
  public_object_extend(target, object_of({{"y", I(9)}, {"z", I(3)}}));
  EXPECT_TRUE(eq(PublicValue(target), obj({{"x", I(1)}, {"y", I(9)}, {"z", I(3)}})));
}

TEST(PublicValueCopy, BytesAreSharedAndKeyRangesAreDeep) {
  const PublicValue a(Bytes({1, 2, 3}));
  const PublicValue b = a;
  EXPECT_TRUE(std::get<Bytes>(a.inner).shares_with(std::get<Bytes>(b.inner)));

  PublicRecordIdKey key(PublicRecordIdKeyRange{Included<PublicRecordIdKey>{std::string("a")},
                                               Excluded<PublicRecordIdKey>{std::int64_t{5}}});
  PublicRecordIdKey copy = key;
  auto& r = *std::get<Box<PublicRecordIdKeyRange>>(copy.inner);
  std::get<Included<PublicRecordIdKey>>(r.start).value = PublicRecordIdKey(std::string("b"));
  EXPECT_FALSE(eq(key, copy));
  const auto& original = *std::get<Box<PublicRecordIdKeyRange>>(key.inner);
  EXPECT_TRUE(eq(std::get<Included<PublicRecordIdKey>>(original.start).value,
                 PublicRecordIdKey(std::string("a"))));
}

}  // namespace
}  // namespace mervik::types
