#pragma once
// Differences between two texts by the public diff-match-patch algorithms (Myers' O(ND)
// bisection with the line-mode speed-up, the merge, semantic and lossless cleanups), on Unicode
// code points. There is no time limit: the result depends on the texts only.
//
// Texts are UTF-8 at the edges. Bytes that are not UTF-8 are carried as the code points
// U+DC80..U+DCFF, one per byte, and written back as the same bytes, so any byte string survives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mervik::val {

enum class DiffOp : std::int8_t { Delete = -1, Equal = 0, Insert = 1 };

struct TextDiff {
  DiffOp op = DiffOp::Equal;
  std::u32string text;
  friend bool operator==(const TextDiff&, const TextDiff&) = default;
};
using TextDiffs = std::vector<TextDiff>;

std::u32string utf8_to_code_points(std::string_view text);
std::string code_points_to_utf8(std::u32string_view text);
// Appends the UTF-8 bytes of one code point (the byte itself for U+DC80..U+DCFF).
void append_code_point_utf8(char32_t c, std::string& out);

// The differences from `a` to `b`; with `checklines`, texts of more than 100 code points on both
// sides are first compared line by line.
TextDiffs diff_main(std::u32string_view a, std::u32string_view b, bool checklines);
// Merges equal neighbours, factors out common affixes of edits and shifts single edits.
void diff_cleanup_merge(TextDiffs& diffs);
// Removes trivial equalities between edits and finds overlaps between deletions and insertions.
void diff_cleanup_semantic(TextDiffs& diffs);
// Slides single edits sideways to line up with word and line boundaries.
void diff_cleanup_semantic_lossless(TextDiffs& diffs);

std::u32string diff_text1(const TextDiffs& diffs);  // the source text
std::u32string diff_text2(const TextDiffs& diffs);  // the destination text
std::size_t diff_levenshtein(const TextDiffs& diffs);
// The position in the destination text of position `loc` of the source text.
std::size_t diff_x_index(const TextDiffs& diffs, std::size_t loc);

}  // namespace mervik::val
