#include "engine/val/regex.hpp"

#include <re2/re2.h>

namespace mervik::val {

std::expected<Regex, std::string> Regex::parse(std::string_view pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  auto re = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) return std::unexpected(re->error());
  return Regex(std::move(re));
}

std::string_view Regex::pattern() const noexcept {
  return re_->pattern();
}

bool Regex::is_match(std::string_view text) const noexcept {
  return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

}  // namespace mervik::val
