#include "engine/key/key_writer.hpp"

#include <bit>

namespace mervik::key {

namespace {

template <class T>
void append_be(Key& out, T value) {
  for (int shift = (static_cast<int>(sizeof(T)) - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace

void KeyWriter::escape_first(std::uint8_t first) {
  if (!escape_next_) return;
  escape_next_ = false;
  if (first <= 0x01) output_.push_back(0x01);
}

void KeyWriter::write_u8(std::uint8_t value) {
  escape_first(value);
  output_.push_back(value);
}

void KeyWriter::write_u16(std::uint16_t value) {
  escape_first(static_cast<std::uint8_t>(value >> 8));
  append_be(output_, value);
}

void KeyWriter::write_u32(std::uint32_t value) {
  escape_first(static_cast<std::uint8_t>(value >> 24));
  append_be(output_, value);
}

void KeyWriter::write_u64(std::uint64_t value) {
  escape_first(static_cast<std::uint8_t>(value >> 56));
  append_be(output_, value);
}

void KeyWriter::write_i64(std::int64_t value) {
  write_u64(static_cast<std::uint64_t>(value) ^ 0x8000'0000'0000'0000ULL);
}

void KeyWriter::write_f64(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bits = (bits >> 63) == 0 ? bits | 0x8000'0000'0000'0000ULL : ~bits;
  write_u64(bits);
}

void KeyWriter::write_bool(bool value) {
  write_u8(value ? 0x03 : 0x02);
}

void KeyWriter::write_uuid(const UuidBytes& value) {
  escape_first(value[0]);
  output_.insert(output_.end(), value.begin(), value.end());
}

void KeyWriter::write_marker(std::string_view ascii) {
  for (char c : ascii) write_u8(static_cast<std::uint8_t>(c));
}

void KeyWriter::write_string(std::string_view text) {
  write_bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void KeyWriter::write_bytes(std::span<const std::uint8_t> bytes) {
  escape_next_ = false;
  output_.reserve(output_.size() + bytes.size() + 1);
  for (std::uint8_t b : bytes) {
    if (b <= 0x01) output_.push_back(0x01);
    output_.push_back(b);
  }
  output_.push_back(0x00);
}

void KeyWriter::write_raw(std::span<const std::uint8_t> bytes) {
  escape_next_ = false;
  output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void KeyWriter::end_sequence() {
  escape_next_ = false;
  output_.push_back(0x00);
}

}  // namespace mervik::key
