#pragma once
// Regex: a compiled regular expression that keeps its pattern text. Copies share the compiled
// pattern (immutable, thread-safe to match concurrently). Equality and order go by the pattern
// text only.

#include <compare>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace mervik::val {

class Regex {
 public:
  // Compiles `pattern`; the error is the compiler's own description.
  static std::expected<Regex, std::string> parse(std::string_view pattern);

  std::string_view pattern() const noexcept;
  const re2::RE2& compiled() const noexcept { return *re_; }
  // Whether the pattern matches anywhere in `text`.
  bool is_match(std::string_view text) const noexcept;

  friend bool operator==(const Regex& a, const Regex& b) noexcept {
    return a.pattern() == b.pattern();
  }
  friend std::strong_ordering operator<=>(const Regex& a, const Regex& b) noexcept {
    return a.pattern() <=> b.pattern();
  }

 private:
  explicit Regex(std::shared_ptr<const re2::RE2> re) : re_(std::move(re)) {}
  std::shared_ptr<const re2::RE2> re_;  // never null
};

}  // namespace mervik::val
