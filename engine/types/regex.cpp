#include "engine/types/regex.hpp"

#include <re2/re2.h>

namespace mervik::types {

std::expected<Regex, std::string> Regex::compile(std::string_view pattern) {
  RE2::Options options;
  options.set_log_errors(false);
  auto re = std::make_shared<const RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!re->ok()) return std::unexpected(re->error());
  return Regex(std::move(re));
}

const std::string& Regex::pattern() const {
  return re_->pattern();
}

}  // namespace mervik::types
