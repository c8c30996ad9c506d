#include "engine/val/strand.hpp"

#include <gtest/gtest.h>

#include <string>

namespace mervik::val {
namespace {

TEST(Strand, InlineUpTo23BytesHeapFrom24) {
  const std::string s23(23, 'x');
  const std::string s24(24, 'y');
  Strand a(s23);
  Strand b(s24);
  EXPECT_TRUE(a.is_inline());
  EXPECT_EQ(a.size(), 23u);
  EXPECT_TRUE(b.is_heap());
  EXPECT_EQ(b.view(), s24);
  EXPECT_TRUE(Strand::from_string(std::string(s23)).is_inline());
  Strand c = Strand::from_string(std::string(s24));
  EXPECT_TRUE(c.is_heap());
  EXPECT_EQ(c.size(), 24u);
  EXPECT_EQ(sizeof(Strand), 24u);
}

TEST(Strand, CopyMoveAndStaticKeepTheText) {
  Strand heap(std::string(40, 'h'));
  Strand copy = heap;
  Strand moved = std::move(heap);
  EXPECT_EQ(copy, moved);
  EXPECT_TRUE(heap.empty());  // NOLINT: moved-from is empty by contract
  copy = Strand("short");
  EXPECT_EQ(copy.view(), "short");
  Strand s = Strand::from_static("a static text that is longer than 23");
  EXPECT_TRUE(s.is_static());
  Strand sc = s;
  EXPECT_EQ(sc, s);
  EXPECT_EQ(sc.view(), "a static text that is longer than 23");
}

TEST(Strand, FromFmt) {
  EXPECT_EQ(Strand::from_fmt("_g", 7).view(), "_g7");
  Strand big = Strand::from_fmt("_a", UINT64_MAX);
  EXPECT_EQ(big.view(), "_a18446744073709551615");
  EXPECT_EQ(big.size(), 22u);
  EXPECT_TRUE(big.is_inline());
}

TEST(Strand, OrderIsBytewiseUnsignedWithPrefixFirst) {
  const std::string with_zero("a\0b", 3);
  const std::string with_zero2("a\0c", 3);
  EXPECT_LT(Strand(with_zero), Strand(with_zero2));
  EXPECT_LT(Strand("a"), Strand(with_zero));  // proper prefix first
  EXPECT_LT(Strand("B"), Strand("a"));
  EXPECT_LT(Strand("z"), Strand("\xC3\xA9"));  // bytes above 0x7F sort after ASCII
  EXPECT_EQ(Strand(std::string(30, 'q')), Strand(std::string(30, 'q')));
  EXPECT_NE(Strand(with_zero), Strand("a"));
}

}  // namespace
}  // namespace mervik::val
