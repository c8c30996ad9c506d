// Headers and skips over any bytes: errors only, never reads outside the input.
#include "engine/revision/value_wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mervik::revision;
  const ByteView bytes(data, size);
  {
    Reader in(bytes);
    (void)read_optimised_header(in);
  }
  {
    Reader in(bytes);
    while (!in.empty() && skip_value_wire(in)) {
    }
  }
  {
    Reader in(bytes);
    while (!in.empty() && skip_value(in)) {
    }
  }
  return 0;
}
