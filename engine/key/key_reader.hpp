#pragma once
// KeyReader: reads key fields back in the order they were written, mirroring KeyWriter.
//
// After `next_element` reports an element, the first fixed-width or tagged field read skips one
// leading 0x01 (the writer's element escape). Every read checks the remaining length first, so
// truncated or hostile input ends in an error, never a read past the end. The reader only views
// its input: the bytes must outlive it and every borrowed string it returns.
//
// Not thread-safe.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_writer.hpp"

namespace mervik::key {

// A decoded string: a view of the input when it held no escape pair, otherwise an owned copy.
class DecodedString {
 public:
  explicit DecodedString(std::string_view borrowed) : text_(borrowed) {}
  explicit DecodedString(std::string owned) : text_(std::move(owned)) {}

  std::string_view view() const noexcept {
    return std::holds_alternative<std::string_view>(text_)
               ? std::get<std::string_view>(text_)
               : std::string_view(std::get<std::string>(text_));
  }
  bool borrowed() const noexcept { return std::holds_alternative<std::string_view>(text_); }
  std::string into_string() && {
    return borrowed() ? std::string(std::get<std::string_view>(text_))
                      : std::move(std::get<std::string>(text_));
  }

 private:
  std::variant<std::string_view, std::string> text_;
};

class KeyReader {
 public:
  explicit KeyReader(KeyView input) : input_(input) {}

  KeyResult<std::uint8_t> read_u8();
  KeyResult<std::uint16_t> read_u16();
  KeyResult<std::uint32_t> read_u32();
  KeyResult<std::uint64_t> read_u64();
  KeyResult<std::int64_t> read_i64();
  KeyResult<double> read_f64();
  // 0x02 or 0x03; any other byte is InvalidFormat.
  KeyResult<bool> read_bool();
  KeyResult<UuidBytes> read_uuid();
  KeyResult<std::uint8_t> read_tag() { return read_u8(); }
  // Reads constant marker bytes; a different byte is InvalidFormat.
  KeyResult<void> expect_marker(std::string_view ascii);

  // A terminated string that must be valid UTF-8 (Utf8 otherwise).
  KeyResult<DecodedString> read_string_borrowed();
  KeyResult<std::string> read_string();
  // A terminated byte string, taken as it is.
  KeyResult<std::vector<std::uint8_t>> read_bytes();
  // `count` raw bytes.
  KeyResult<KeyView> read_raw(std::size_t count);

  // Before each element of a sequence: false when the sequence's 0x00 terminator was consumed.
  KeyResult<bool> next_element();
  // Before each entry of an object (no element rule): false when the 0x00 terminator was
  // consumed.
  KeyResult<bool> next_entry();

  bool empty() const noexcept { return input_.empty(); }
  std::size_t remaining() const noexcept { return input_.size(); }
  KeyView rest() const noexcept { return input_; }
  // BytesRemaining unless every byte was consumed.
  KeyResult<void> finish() const;

 private:
  void skip_element_escape();
  KeyResult<KeyView> take_fixed(std::size_t count);
  // The content of a terminated string, unescaped; borrowed when nothing was escaped.
  KeyResult<DecodedString> read_terminated();

  KeyView input_;
  bool escape_next_ = false;
};

}  // namespace mervik::key
