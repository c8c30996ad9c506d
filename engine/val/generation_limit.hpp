#pragma once
// The generation allocation limit: the largest collection that an operation may generate from a
// small input (a range expanded into an array, a precision argument). 2 to the power n, with n
// read once per process from MERVIK_GENERATION_ALLOCATION_LIMIT: default 20 (1,048,576) when
// unset or not a number, at most 28. Thread-safe; the value never changes once read.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mervik::val {

std::uint64_t generation_allocation_limit() noexcept;

// The limit for an environment value (absent: unset). Exposed for tests.
std::uint64_t generation_allocation_limit_from(std::optional<std::string_view> env) noexcept;

}  // namespace mervik::val
