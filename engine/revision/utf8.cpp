#include "engine/revision/utf8.hpp"

namespace mervik::revision {

namespace {

bool is_cont(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Length of a sequence by its first byte; 0 for bytes that never start one.
int width_of(std::uint8_t b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<Utf8ValidationError> validate_utf8(ByteView bytes) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t first = bytes[i];
    if (first < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    auto bad = [&](std::uint8_t len) { return Utf8ValidationError{start, len}; };
    auto incomplete = [&] { return Utf8ValidationError{start, std::nullopt}; };
    switch (width_of(first)) {
      case 2:
        if (i + 1 >= n) return incomplete();
        if (!is_cont(bytes[i + 1])) return bad(1);
        i += 2;
        break;
      case 3: {
        if (i + 1 >= n) return incomplete();
        const std::uint8_t s = bytes[i + 1];
        const bool ok = (first == 0xE0 && s >= 0xA0 && s <= 0xBF) ||
                        (first >= 0xE1 && first <= 0xEC && is_cont(s)) ||
                        (first == 0xED && s >= 0x80 && s <= 0x9F) ||
                        (first >= 0xEE && first <= 0xEF && is_cont(s));
        if (!ok) return bad(1);
        if (i + 2 >= n) return incomplete();
        if (!is_cont(bytes[i + 2])) return bad(2);
        i += 3;
        break;
      }
      case 4: {
        if (i + 1 >= n) return incomplete();
        const std::uint8_t s = bytes[i + 1];
        const bool ok = (first == 0xF0 && s >= 0x90 && s <= 0xBF) ||
                        (first >= 0xF1 && first <= 0xF3 && is_cont(s)) ||
                        (first == 0xF4 && s >= 0x80 && s <= 0x8F);
        if (!ok) return bad(1);
        if (i + 2 >= n) return incomplete();
        if (!is_cont(bytes[i + 2])) return bad(2);
        if (i + 3 >= n) return incomplete();
        if (!is_cont(bytes[i + 3])) return bad(3);
        i += 4;
        break;
      }
      default:
        return bad(1);
    }
  }
  return std::nullopt;
}

}  // namespace mervik::revision
