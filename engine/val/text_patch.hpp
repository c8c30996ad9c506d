#pragma once
// Text patches by the public diff-match-patch algorithms: making patches from differences,
// their text form, reading that form back, and applying patches with fuzzy matching (bitap).
//
// Settings: no time limit, match threshold 0.5, match distance 1000, patch delete threshold
// 0.5, patch margin 4, match bit limit 32.
//
// Text form, one patch after another: "@@ -{start1},{length1} +{start2},{length2} @@\n" (1-based
// starts; an empty range is "{start},0"; the length is always written), then one line per
// difference: " ", "-" or "+" and the text, each character outside ASCII letters, digits, space
// and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , # written as "%XX" per UTF-8 byte.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/val/text_diff.hpp"

namespace mervik::val {

struct TextPatch {
  TextDiffs diffs;
  std::int64_t start1 = 0;  // signed: applying moves patches by signed offsets
  std::int64_t start2 = 0;
  std::int64_t length1 = 0;
  std::int64_t length2 = 0;
};
using TextPatches = std::vector<TextPatch>;

// Why patch text could not be read or applied.
enum class TextPatchError : std::uint8_t { InvalidInput, MalformedPatch, PatternTooLong };
std::string_view text_patch_error_name(TextPatchError e) noexcept;

TextPatches patch_make(std::u32string_view text1, const TextDiffs& diffs);
std::string patch_to_text(const TextPatches& patches);
std::expected<TextPatches, TextPatchError> patch_from_text(std::string_view text);
// Applies every patch that matches; patches that match nowhere are skipped.
std::expected<std::u32string, TextPatchError> patch_apply(TextPatches patches,
                                                          std::u32string_view text);
// The best match of `pattern` near `loc`, or nothing.
std::expected<std::optional<std::size_t>, TextPatchError> match_main(std::u32string_view text,
                                                                     std::u32string_view pattern,
                                                                     std::size_t loc);

// The patch text turning `old_text` into `new_text`: line-mode differences, the semantic cleanup
// when there are more than two differences, then patches.
std::string make_text_patch(std::string_view old_text, std::string_view new_text);
// `text` with the patches of `patch_text` applied.
std::expected<std::string, TextPatchError> apply_text_patch(std::string_view patch_text,
                                                            std::string_view text);

}  // namespace mervik::val
