#pragma once
// KeyWriter: appends the order-preserving forms of key fields to one growing buffer.
//
// Fixed-width and tagged fields honour the sequence element rule: after `begin_element`, the
// first such field written is preceded by 0x01 when its first byte is 0x00 or 0x01, so an element
// is never mistaken for the 0x00 that ends its sequence. Strings and byte strings clear the flag
// without writing anything (their own escaping already covers a leading 0x00 or 0x01).
//
// Not thread-safe; one writer builds one key.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/key/key_bytes.hpp"

namespace mervik::key {

using UuidBytes = std::array<std::uint8_t, 16>;

class KeyWriter {
 public:
  KeyWriter() = default;
  // Continues an already encoded prefix.
  explicit KeyWriter(Key prefix) : output_(std::move(prefix)) {}

  void write_u8(std::uint8_t value);
  void write_u16(std::uint16_t value);
  void write_u32(std::uint32_t value);
  void write_u64(std::uint64_t value);
  // Big-endian with the sign bit inverted.
  void write_i64(std::int64_t value);
  // Positive patterns get the sign bit set, negative ones are inverted whole.
  void write_f64(double value);
  void write_bool(bool value);  // 0x02 false, 0x03 true
  void write_uuid(const UuidBytes& value);
  // A variant byte of an enum, option or bound (a `u8` under the element rule).
  void write_tag(std::uint8_t tag) { write_u8(tag); }
  // Constant marker bytes, each a `u8` field.
  void write_marker(std::string_view ascii);

  // Escaped (0x00 and 0x01 preceded by 0x01) and terminated by 0x00.
  void write_string(std::string_view text);
  void write_bytes(std::span<const std::uint8_t> bytes);

  // Raw bytes with no escaping, no terminator and no element rule (digests).
  void write_raw(std::span<const std::uint8_t> bytes);

  // Sequences: `begin_element` before each element, `end_sequence` after the last.
  void begin_element() { escape_next_ = true; }
  void end_sequence();

  // Values whose key form could not be read back (an object with an empty key, an empty ring or
  // line inside a geometry) are refused unless this is turned off. Keys only compared and never
  // decoded (the seen-record identity, scan-bound sorting) turn it off.
  bool reject_undecodable() const noexcept { return reject_undecodable_; }
  void set_reject_undecodable(bool reject) noexcept { reject_undecodable_ = reject; }

  const Key& output() const noexcept { return output_; }
  Key take() && { return std::move(output_); }
  std::size_t size() const noexcept { return output_.size(); }

 private:
  // Applies the element rule for a fixed-width or tagged field whose first byte is `first`.
  void escape_first(std::uint8_t first);

  Key output_;
  bool escape_next_ = false;
  bool reject_undecodable_ = true;
};

}  // namespace mervik::key
