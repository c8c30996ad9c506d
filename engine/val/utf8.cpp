#include "engine/val/utf8.hpp"

namespace mervik::val {
namespace {

struct Sequence {
  std::size_t len;       // well-formed length, or the bad prefix's length when !ok
  bool ok;
  bool truncated;        // the input ended inside the sequence
};

Sequence sequence_at(std::span<const std::uint8_t> s, std::size_t i) {
  const std::uint8_t b0 = s[i];
  if (b0 < 0x80) return {1, true, false};
  std::size_t len;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return {1, false, false};
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (i + k >= s.size()) return {k, false, true};
    const std::uint8_t b = s[i + k];
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {k, false, false};
  }
  return {len, true, false};
}

}  // namespace

std::optional<Utf8Fault> find_invalid_utf8(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence seq = sequence_at(bytes, i);
    if (!seq.ok) {
      if (seq.truncated) return Utf8Fault{i, std::nullopt};
      return Utf8Fault{i, static_cast<std::uint8_t>(seq.len)};
    }
    i += seq.len;
  }
  return std::nullopt;
}

std::string utf8_lossy(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence seq = sequence_at(bytes, i);
    if (seq.ok) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), seq.len);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += seq.len;
  }
  return out;
}

}  // namespace mervik::val
