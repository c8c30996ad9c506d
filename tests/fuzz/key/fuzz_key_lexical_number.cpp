// Lexical number bytes: reading never fails other than with InvalidFormat, and a value that reads
// as finite converts without fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/key/lexical_number.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::key;
  auto number = decode_lexical_number(KeyView(data, size));
  if (!number) {
    if (number.error().kind() != KeyDecodeError::Kind::InvalidFormat) std::abort();
    return 0;
  }
  (void)number->to_i64();
  (void)number->to_decimal();
  (void)number->to_f64();
  return 0;
}
