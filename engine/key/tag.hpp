#pragma once
// Tag: the two letters that follow "!" in a key layout ("ns", "tb", "hd", ...).

#include <string_view>

namespace mervik::key {

struct Tag {
  char first = 0;
  char second = 0;

  constexpr Tag() = default;
  constexpr Tag(char a, char b) : first(a), second(b) {}
  // From a two-letter literal: Tag("ns").
  constexpr Tag(const char (&letters)[3]) : first(letters[0]), second(letters[1]) {}

  friend constexpr bool operator==(const Tag&, const Tag&) = default;
};

}  // namespace mervik::key
