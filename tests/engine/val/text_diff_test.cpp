#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/val/text_diff.hpp"
#include "engine/val/text_patch.hpp"

namespace mervik::val {
namespace {

TextDiff Del(std::u32string t) {
  return {DiffOp::Delete, std::move(t)};
}
TextDiff Ins(std::u32string t) {
  return {DiffOp::Insert, std::move(t)};
}
TextDiff Eq(std::u32string t) {
  return {DiffOp::Equal, std::move(t)};
}

TEST(TextDiff, MainMatchesTheReferenceDiffs) {
  struct Case {
    std::u32string a, b;
    TextDiffs want;
  };
  const std::vector<Case> cases = {
      {U"", U"", {}},
      {U"abc", U"abc", {Eq(U"abc")}},
      {U"abc", U"ab123c", {Eq(U"ab"), Ins(U"123"), Eq(U"c")}},
      {U"a123bc", U"abc", {Eq(U"a"), Del(U"123"), Eq(U"bc")}},
      {U"a", U"b", {Del(U"a"), Ins(U"b")}},
      {U"Apples are a fruit.",
       U"Bananas are also fruit.",
       {Del(U"Apple"), Ins(U"Banana"), Eq(U"s are a"), Ins(U"lso"), Eq(U" fruit.")}},
      {U"ax\t",
       std::u32string(U"\u0680x") + char32_t{0},
       {Del(U"a"), Ins(U"\u0680"), Eq(U"x"), Del(U"\t"), Ins(std::u32string(1, char32_t{0}))}},
      {U"1ayb2", U"abxab", {Del(U"1"), Eq(U"a"), Del(U"y"), Eq(U"b"), Del(U"2"), Ins(U"xab")}},
      {U"abcy", U"xaxcxabc", {Ins(U"xaxcx"), Eq(U"abc"), Del(U"y")}},
      {U"ABCDa=bcd=efghijklmnopqrsEFGHIJKLMNOefg",
       U"a-bcd-efghijklmnopqrs",
       {Del(U"ABCD"), Eq(U"a"), Del(U"="), Ins(U"-"), Eq(U"bcd"), Del(U"="), Ins(U"-"),
        Eq(U"efghijklmnopqrs"), Del(U"EFGHIJKLMNOefg")}},
      {U"a [[Pennsylvania]] and [[New",
       U" and [[Pennsylvania]]",
       {Ins(U" "), Eq(U"a"), Ins(U"nd"), Eq(U" [[Pennsylvania]]"), Del(U" and [[New")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diff_main(c.a, c.b, false), c.want) << code_points_to_utf8(c.a);
  }
}

TEST(TextDiff, SemanticCleanup) {
  struct Case {
    TextDiffs in, want;
  };
  const std::vector<Case> cases = {
      {{Del(U"ab"), Ins(U"cd"), Eq(U"12"), Del(U"e")},
       {Del(U"ab"), Ins(U"cd"), Eq(U"12"), Del(U"e")}},
      {{Del(U"a"), Eq(U"b"), Del(U"c")}, {Del(U"abc"), Ins(U"b")}},
      {{Del(U"ab"), Eq(U"cd"), Del(U"e"), Eq(U"f"), Ins(U"g")}, {Del(U"abcdef"), Ins(U"cdfg")}},
      {{Eq(U"The c"), Del(U"ow and the c"), Eq(U"at.")},
       {Eq(U"The "), Del(U"cow and the "), Eq(U"cat.")}},
      {{Del(U"abcxxx"), Ins(U"xxxdef")}, {Del(U"abc"), Eq(U"xxx"), Ins(U"def")}},
      {{Del(U"xxxabc"), Ins(U"defxxx")}, {Ins(U"def"), Eq(U"xxx"), Del(U"abc")}},
      {{Del(U"abcd1212"), Ins(U"1212efghi"), Eq(U"----"), Del(U"A3"), Ins(U"3BC")},
       {Del(U"abcd"), Eq(U"1212"), Ins(U"efghi"), Eq(U"----"), Del(U"A"), Eq(U"3"), Ins(U"BC")}},
  };
  for (Case c : cases) {
    diff_cleanup_semantic(c.in);
    EXPECT_EQ(c.in, c.want);
  }
}

TEST(TextPatch, TextFormMatchesTheReference) {
  EXPECT_EQ(make_text_patch("That quick brown fox jumped over a lazy dog.",
                            "The quick brown fox jumps over the lazy dog."),
            "@@ -1,8 +1,7 @@\n Th\n-at\n+e\n  qui\n@@ -21,17 +21,18 @@\n jump\n-ed\n+s\n"
            "  over \n-a\n+the\n  laz\n");
  EXPECT_EQ(make_text_patch("The quick brown fox jumps over the lazy dog.",
                            "That quick brown fox jumped over a lazy dog."),
            "@@ -1,11 +1,12 @@\n Th\n-e\n+at\n  quick b\n@@ -22,18 +22,17 @@\n jump\n-s\n+ed\n"
            "  over \n-the\n+a\n  laz\n");
  EXPECT_EQ(make_text_patch("`1234567890-=[]\\;',./", "~!@#$%^&*()_+{}|:\"<>?"),
            "@@ -1,21 +1,21 "
            "@@\n-%601234567890-=%5B%5D%5C;',./\n+~!@#$%25%5E&*()_+%7B%7D%7C:%22%3C%3E?\n");
  // Lengths of one are written, and an empty source range reads 0,0.
  EXPECT_EQ(make_text_patch("a", "b"), "@@ -1,1 +1,1 @@\n-a\n+b\n");
  EXPECT_EQ(make_text_patch("", "xyz"), "@@ -0,0 +1,3 @@\n+xyz\n");
  EXPECT_EQ(make_text_patch("same", "same"), "");
  EXPECT_EQ(make_text_patch("line\n", "l\xC3\xA9ne\n"),
            "@@ -1,5 +1,5 @@\n l\n-i\n+%C3%A9\n ne%0A\n");
}

TEST(TextPatch, ApplyMatchesFuzzily) {
  const std::string patch = make_text_patch("The quick brown fox jumps over the lazy dog.",
                                            "That quick brown fox jumped over a lazy dog.");
  EXPECT_EQ(apply_text_patch(patch, "The quick brown fox jumps over the lazy dog."),
            "That quick brown fox jumped over a lazy dog.");
  EXPECT_EQ(apply_text_patch(patch, "The quick red rabbit jumps over the tired tiger."),
            "That quick red rabbit jumped over a tired tiger.");
  // A patch matching nowhere is skipped.
  EXPECT_EQ(apply_text_patch(patch, "I am the very model of a modern major general."),
            "I am the very model of a modern major general.");
  // Big deletions are matched by their ends.
  const std::string big = make_text_patch(
      "x1234567890123456789012345678901234567890123456789012345678901234567890y", "xabcy");
  EXPECT_EQ(
      apply_text_patch(
          big,
          "x123456789012345678901234567890-----++++++++++-----123456789012345678901234567890y"),
      "xabcy");
  EXPECT_EQ(
      apply_text_patch(
          big,
          "x12345678901234567890---------------++++++++++---------------12345678901234567890y"),
      "xabc12345678901234567890---------------++++++++++---------------12345678901234567890y");
}

TEST(TextPatch, ReadingRejectsMalformedText) {
  EXPECT_EQ(apply_text_patch("", "abc"), "abc");
  EXPECT_EQ(apply_text_patch("Bad\nPatch\n", "abc").error(), TextPatchError::MalformedPatch);
  EXPECT_EQ(apply_text_patch("@@ -1,1 +1,1 @@\n*a\n", "abc").error(),
            TextPatchError::MalformedPatch);
  EXPECT_EQ(apply_text_patch("@@ -1,1 +1,1 @@\n-%zz\n", "abc").error(),
            TextPatchError::InvalidInput);
  EXPECT_EQ(apply_text_patch("@@ -1,1 +1,1 @@\n-%4\n", "abc").error(),
            TextPatchError::InvalidInput);
  EXPECT_EQ(apply_text_patch("@@ -99999999999999999 +1 @@\n-a\n", "abc").error(),
            TextPatchError::MalformedPatch);
  // The short header forms.
  const auto short_form = patch_from_text("@@ -1 +1 @@\n-a\n+b\n");
  ASSERT_TRUE(short_form.has_value());
  EXPECT_EQ(patch_to_text(*short_form), "@@ -1,1 +1,1 @@\n-a\n+b\n");
}

// Random texts over a small alphabet (with multi-byte characters, line feeds and a stray byte)
// patch back exactly, also when the patch runs through line mode and patch splitting.
TEST(TextPatch, RandomPairsRoundTrip) {
  std::mt19937 rng(20240517);
  const std::vector<std::string> pieces = {
      "a",   "b", "c", " ", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80", "%", "+", "~", "line of text\n",
      "\xFF"};
  auto random_text = [&](std::size_t max_len) {
    std::string s;
    const std::size_t n = rng() % max_len;
    for (std::size_t i = 0; i < n; ++i) s += pieces[rng() % pieces.size()];
    return s;
  };
  for (int i = 0; i < 300; ++i) {
    const std::string a = random_text(i % 3 == 0 ? 400 : 40);
    std::string b = a;
    // Mostly small edits of `a`, sometimes an unrelated text.
    if (i % 5 == 0) {
      b = random_text(200);
    } else {
      for (int k = rng() % 4; k >= 0; --k) {
        const std::size_t pos = b.empty() ? 0 : rng() % b.size();
        if (rng() % 2 == 0 && !b.empty()) {
          b.erase(pos, rng() % 10);
        } else {
          b.insert(pos, random_text(20));
        }
      }
    }
    const std::string patch = make_text_patch(a, b);
    const auto applied = apply_text_patch(patch, a);
    ASSERT_TRUE(applied.has_value()) << patch;
    EXPECT_EQ(*applied, b) << "patch:\n" << patch;
  }
}

}  // namespace
}  // namespace mervik::val
