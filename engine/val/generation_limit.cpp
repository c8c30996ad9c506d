#include "engine/val/generation_limit.hpp"

#include <charconv>
#include <cstdlib>

namespace mervik::val {

std::uint64_t generation_allocation_limit_from(std::optional<std::string_view> env) noexcept {
  constexpr std::uint64_t kDefaultExponent = 20;
  constexpr std::uint64_t kMaxExponent = 28;
  std::uint64_t n = kDefaultExponent;
  if (env) {
    std::uint64_t parsed = 0;
    const auto r = std::from_chars(env->data(), env->data() + env->size(), parsed);
    if (r.ec == std::errc() && r.ptr == env->data() + env->size()) {
      n = parsed;
    } else if (r.ec == std::errc::result_out_of_range) {
      n = kMaxExponent;  // a number, only too large: capped like any other large number
    }
  }
  if (n > kMaxExponent) n = kMaxExponent;
  return std::uint64_t{1} << n;
}

std::uint64_t generation_allocation_limit() noexcept {
  // Read once; a function-local constant is initialised exactly once even under concurrent use.
  static const std::uint64_t limit = [] {
    const char* env = std::getenv("MERVIK_GENERATION_ALLOCATION_LIMIT");
    return generation_allocation_limit_from(env ? std::optional<std::string_view>(env)
                                                : std::nullopt);
  }();
  return limit;
}

}  // namespace mervik::val
