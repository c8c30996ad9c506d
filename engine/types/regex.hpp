#pragma once
// A compiled regular expression that keeps its source pattern. Copies share the compiled form,
// which is immutable and safe to use from several threads.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace mervik::types {

class Regex {
 public:
  // Compiles the pattern; a pattern that does not compile gives the library's error text.
  static std::expected<Regex, std::string> compile(std::string_view pattern);

  const std::string& pattern() const;
  const re2::RE2& compiled() const { return *re_; }

 private:
  explicit Regex(std::shared_ptr<const re2::RE2> re) : re_(std::move(re)) {}
  std::shared_ptr<const re2::RE2> re_;
};

}  // namespace mervik::types
