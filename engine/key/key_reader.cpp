#include "engine/key/key_reader.hpp"

#include <bit>

#include "engine/val/utf8.hpp"

namespace mervik::key {

namespace {

std::uint64_t load_be(KeyView bytes) {
  std::uint64_t value = 0;
  for (std::uint8_t b : bytes) value = (value << 8) | b;
  return value;
}

}  // namespace

void KeyReader::skip_element_escape() {
  if (!escape_next_) return;
  escape_next_ = false;
  if (!input_.empty() && input_[0] == 0x01) input_ = input_.subspan(1);
}

KeyResult<KeyView> KeyReader::take_fixed(std::size_t count) {
  skip_element_escape();
  if (input_.size() < count) return std::unexpected(KeyDecodeError::unexpected_end());
  KeyView taken = input_.first(count);
  input_ = input_.subspan(count);
  return taken;
}

KeyResult<std::uint8_t> KeyReader::read_u8() {
  auto bytes = take_fixed(1);
  if (!bytes) return std::unexpected(bytes.error());
  return (*bytes)[0];
}

KeyResult<std::uint16_t> KeyReader::read_u16() {
  auto bytes = take_fixed(2);
  if (!bytes) return std::unexpected(bytes.error());
  return static_cast<std::uint16_t>(load_be(*bytes));
}

KeyResult<std::uint32_t> KeyReader::read_u32() {
  auto bytes = take_fixed(4);
  if (!bytes) return std::unexpected(bytes.error());
  return static_cast<std::uint32_t>(load_be(*bytes));
}

KeyResult<std::uint64_t> KeyReader::read_u64() {
  auto bytes = take_fixed(8);
  if (!bytes) return std::unexpected(bytes.error());
  return load_be(*bytes);
}

KeyResult<std::int64_t> KeyReader::read_i64() {
  auto bits = read_u64();
  if (!bits) return std::unexpected(bits.error());
  return static_cast<std::int64_t>(*bits ^ 0x8000'0000'0000'0000ULL);
}

KeyResult<double> KeyReader::read_f64() {
  auto bits = read_u64();
  if (!bits) return std::unexpected(bits.error());
  std::uint64_t u = *bits;
  u = (u >> 63) != 0 ? u & 0x7FFF'FFFF'FFFF'FFFFULL : ~u;
  return std::bit_cast<double>(u);
}

KeyResult<bool> KeyReader::read_bool() {
  auto byte = read_u8();
  if (!byte) return std::unexpected(byte.error());
  if (*byte == 0x02) return false;
  if (*byte == 0x03) return true;
  return std::unexpected(KeyDecodeError::invalid_format());
}

KeyResult<UuidBytes> KeyReader::read_uuid() {
  auto bytes = take_fixed(16);
  if (!bytes) return std::unexpected(bytes.error());
  UuidBytes uuid{};
  std::copy(bytes->begin(), bytes->end(), uuid.begin());
  return uuid;
}

KeyResult<void> KeyReader::expect_marker(std::string_view ascii) {
  for (char c : ascii) {
    auto byte = read_u8();
    if (!byte) return std::unexpected(byte.error());
    if (*byte != static_cast<std::uint8_t>(c)) {
      return std::unexpected(KeyDecodeError::invalid_format());
    }
  }
  return {};
}

KeyResult<DecodedString> KeyReader::read_terminated() {
  escape_next_ = false;
  const auto* begin = reinterpret_cast<const char*>(input_.data());
  std::size_t i = 0;
  // Fast path: no escape pair, the content is a view of the input.
  for (; i < input_.size(); ++i) {
    if (input_[i] == 0x00) {
      std::string_view view(begin, i);
      input_ = input_.subspan(i + 1);
      return DecodedString(view);
    }
    if (input_[i] == 0x01) break;
  }
  if (i == input_.size()) return std::unexpected(KeyDecodeError::unexpected_end());
  std::string owned(begin, i);
  while (i < input_.size()) {
    std::uint8_t b = input_[i];
    if (b == 0x00) {
      input_ = input_.subspan(i + 1);
      return DecodedString(std::move(owned));
    }
    if (b == 0x01) {
      if (i + 1 >= input_.size()) break;
      owned.push_back(static_cast<char>(input_[i + 1]));
      i += 2;
    } else {
      owned.push_back(static_cast<char>(b));
      ++i;
    }
  }
  return std::unexpected(KeyDecodeError::unexpected_end());
}

KeyResult<DecodedString> KeyReader::read_string_borrowed() {
  auto text = read_terminated();
  if (!text) return text;
  if (!val::is_valid_utf8(text->view())) return std::unexpected(KeyDecodeError::utf8());
  return text;
}

KeyResult<std::string> KeyReader::read_string() {
  auto text = read_string_borrowed();
  if (!text) return std::unexpected(text.error());
  return std::move(*text).into_string();
}

KeyResult<std::vector<std::uint8_t>> KeyReader::read_bytes() {
  auto text = read_terminated();
  if (!text) return std::unexpected(text.error());
  std::string_view v = text->view();
  return std::vector<std::uint8_t>(v.begin(), v.end());
}

KeyResult<KeyView> KeyReader::read_raw(std::size_t count) {
  escape_next_ = false;
  if (input_.size() < count) return std::unexpected(KeyDecodeError::unexpected_end());
  KeyView taken = input_.first(count);
  input_ = input_.subspan(count);
  return taken;
}

KeyResult<bool> KeyReader::next_element() {
  escape_next_ = true;
  if (input_.empty()) return std::unexpected(KeyDecodeError::unexpected_end());
  if (input_[0] == 0x00) {
    escape_next_ = false;
    input_ = input_.subspan(1);
    return false;
  }
  return true;
}

KeyResult<bool> KeyReader::next_entry() {
  escape_next_ = false;
  if (input_.empty()) return std::unexpected(KeyDecodeError::unexpected_end());
  if (input_[0] == 0x00) {
    input_ = input_.subspan(1);
    return false;
  }
  return true;
}

KeyResult<void> KeyReader::finish() const {
  if (!input_.empty()) return std::unexpected(KeyDecodeError::bytes_remaining());
  return {};
}

}  // namespace mervik::key
