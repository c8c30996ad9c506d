#pragma once
// Idiom: a path, the ordered list of its parts (field access, indexes, filters, lookups, method
// calls, destructuring, recursion).
//
// Equality compares the parts pairwise in order (`Part::eq`). The order `cmp` is the coarser total
// order of `Part::cmp` taken pairwise, a shorter idiom first when it is a prefix: a[0] and a[1]
// are equal there although `eq` tells them apart.
//
// Text: `to_raw_string` is the text under which field definitions are stored and looked up (a
// leading field bare, never quoted for being a reserved word; a leading table unquoted);
// `fmt_sql` is the query-language display (a leading reserved word between backticks).

#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/val/query_text_format.hpp"

namespace mervik::expr {

class Part;

class Idiom {
 public:
  Idiom();
  explicit Idiom(std::vector<Part> parts);
  Idiom(const Idiom& other);
  Idiom(Idiom&& other) noexcept;
  Idiom& operator=(const Idiom& other);
  Idiom& operator=(Idiom&& other) noexcept;
  ~Idiom();

  std::vector<Part> parts;

  std::span<const Part> view() const noexcept;
  std::size_t size() const noexcept;
  bool empty() const noexcept;

  static bool eq(const Idiom& a, const Idiom& b) noexcept;
  static std::weak_ordering cmp(const Idiom& a, const Idiom& b) noexcept;
  friend bool operator==(const Idiom& a, const Idiom& b) noexcept { return eq(a, b); }

  std::string to_raw_string() const;
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  std::string to_sql() const;
};

// Pairwise part equality of two part lists.
bool parts_eq(std::span<const Part> a, std::span<const Part> b) noexcept;

}  // namespace mervik::expr

// Part is defined in terms of Idiom; included here so that every user of Idiom sees it whole.
#include "engine/expr/part.hpp"
