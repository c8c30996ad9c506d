#include "engine/val/function_args.hpp"

#include <fmt/format.h>

namespace mervik::val {

std::string argument_count_message(std::size_t required, std::size_t total) {
  if (total == 0) return "Expected no arguments";
  if (required == total) {
    if (total == 1) return "Expected 1 argument";
    return fmt::format("Expected {} arguments", total);
  }
  return fmt::format("Expected {} to {} arguments", required, total);
}

std::expected<std::vector<Array>, Error> collect_args_arrays(std::string_view name,
                                                             std::vector<Value> args) {
  std::vector<Array> out;
  out.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto array = std::move(args[i]).coerce_to_array();
    if (!array) return std::unexpected(wrong_argument_type(name, i + 1, array.error().message()));
    out.push_back(std::move(*array));
  }
  return out;
}

}  // namespace mervik::val
