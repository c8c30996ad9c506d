#pragma once
// ListOptions: the options object of file::list. Read from the entries "start", "prefix" and
// "limit"; other keys are ignored. When the call has no options, every field is absent.
//
//   start, prefix  a String; a leading "/" is added when missing (the empty text gives "/")
//   limit          an int (whole floats and decimals accepted), 0 or more
//
// The first failure ends the reading; it is the engine's Coerce error: the coercion error for
// "string" or "int", or InvalidKind of the integer naming "non-negative int".

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

struct ListOptions {
  std::optional<std::string> start;
  std::optional<std::string> prefix;
  std::optional<std::uint64_t> limit;

  static std::expected<ListOptions, Error> from_value(Object options);
};

}  // namespace mervik::val
