#pragma once
// Bytesize: a count of bytes with its text form: 1024-based components from petabytes down,
// each only when not zero, joined without separators ("1kb512b"); zero gives an empty text.

#include <cstdint>
#include <string>

namespace mervik {

struct Bytesize {
  std::uint64_t bytes = 0;

  std::string to_string() const;
  // "Bytesize(1536)".
  std::string debug() const;
  friend bool operator==(const Bytesize&, const Bytesize&) = default;
};

}  // namespace mervik
