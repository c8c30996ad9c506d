#include "engine/ctx/bytesize.hpp"

#include <fmt/format.h>

namespace mervik {

std::string Bytesize::to_string() const {
  std::string out;
  const std::uint64_t parts[] = {bytes >> 50,          (bytes >> 40) & 1023, (bytes >> 30) & 1023,
                                 (bytes >> 20) & 1023, (bytes >> 10) & 1023, bytes & 1023};
  const char* units[] = {"pb", "tb", "gb", "mb", "kb", "b"};
  for (int i = 0; i < 6; ++i) {
    if (parts[i] != 0) fmt::format_to(std::back_inserter(out), "{}{}", parts[i], units[i]);
  }
  return out;
}

std::string Bytesize::debug() const {
  return fmt::format("Bytesize({})", bytes);
}

}  // namespace mervik
