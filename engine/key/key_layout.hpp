#pragma once
// One description of a key layout serves both directions. A key type lists its fields once:
//
//   template <class Io, class Self> static void layout(Io& io, Self& key) {
//     io.marker("/!"); io.tag(key.tag); io.uuid(key.node);
//   }
//
// With a LayoutWriter (Self const) the fields are encoded; with a LayoutReader they are decoded
// into the key and constant markers are checked. Both keep the first error and ignore every step
// after it, so a layout is a plain list of calls.
//
// KVKey<K> gives a key type K its `encode_key` and `decode_key`.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bug.hpp"
#include "engine/key/key_bytes.hpp"
#include "engine/key/key_error.hpp"
#include "engine/key/key_reader.hpp"
#include "engine/key/key_value_form.hpp"
#include "engine/key/key_writer.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/record_id.hpp"
#include "engine/val/uuid.hpp"
#include "engine/val/value.hpp"

namespace mervik::key {

class LayoutWriter {
 public:
  static constexpr bool kReading = false;

  LayoutWriter() = default;
  explicit LayoutWriter(KeyWriter writer) : writer_(std::move(writer)) {}

  void marker(std::string_view ascii) {
    if (ok()) writer_.write_marker(ascii);
  }
  void tag(Tag tag) {
    if (!ok()) return;
    writer_.write_u8(static_cast<std::uint8_t>(tag.first));
    writer_.write_u8(static_cast<std::uint8_t>(tag.second));
  }
  void u8(std::uint8_t v) {
    if (ok()) writer_.write_u8(v);
  }
  void u16(std::uint16_t v) {
    if (ok()) writer_.write_u16(v);
  }
  void u32(std::uint32_t v) {
    if (ok()) writer_.write_u32(v);
  }
  void u64(std::uint64_t v) {
    if (ok()) writer_.write_u64(v);
  }
  void i64(std::int64_t v) {
    if (ok()) writer_.write_i64(v);
  }
  void boolean(bool v) {
    if (ok()) writer_.write_bool(v);
  }
  void uuid(const val::Uuid& v) {
    if (ok()) writer_.write_uuid(v.bytes());
  }
  void string(std::string_view v) {
    if (ok()) writer_.write_string(v);
  }
  void bytes(std::span<const std::uint8_t> v) {
    if (ok()) writer_.write_bytes(v);
  }
  template <std::size_t N>
  void raw(const std::array<std::uint8_t, N>& v) {
    if (ok()) writer_.write_raw(v);
  }
  void id(const val::RecordIdKey& v, KeyValueForm form);
  // A sequence of values, each under the element rule, then 0x00.
  void values(const std::vector<val::Value>& v, KeyValueForm form);
  // 0x02 for none, 0x03 and the content for some.
  template <class T, class F>
  void option(const std::optional<T>& v, F&& content) {
    if (!ok()) return;
    writer_.write_tag(v ? 0x03 : 0x02);
    if (v) content(*v);
  }

  bool ok() const noexcept { return !error_; }
  const std::optional<KeyDecodeError>& error() const noexcept { return error_; }
  KeyWriter& writer() noexcept { return writer_; }
  Key take() && { return std::move(writer_).take(); }

 private:
  KeyWriter writer_;
  std::optional<KeyDecodeError> error_;
};

class LayoutReader {
 public:
  static constexpr bool kReading = true;

  explicit LayoutReader(KeyView input) : reader_(input) {}

  void marker(std::string_view ascii) {
    if (ok()) keep(reader_.expect_marker(ascii));
  }
  void tag(Tag& tag) {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    u8(a);
    u8(b);
    tag = Tag(static_cast<char>(a), static_cast<char>(b));
  }
  void u8(std::uint8_t& v) { read(v, &KeyReader::read_u8); }
  void u16(std::uint16_t& v) { read(v, &KeyReader::read_u16); }
  void u32(std::uint32_t& v) { read(v, &KeyReader::read_u32); }
  void u64(std::uint64_t& v) { read(v, &KeyReader::read_u64); }
  void i64(std::int64_t& v) { read(v, &KeyReader::read_i64); }
  void boolean(bool& v) { read(v, &KeyReader::read_bool); }
  void uuid(val::Uuid& v) {
    UuidBytes bytes{};
    read(bytes, &KeyReader::read_uuid);
    v = val::Uuid(bytes);
  }
  void string(std::string& v) { read(v, &KeyReader::read_string); }
  void bytes(std::vector<std::uint8_t>& v) { read(v, &KeyReader::read_bytes); }
  template <std::size_t N>
  void raw(std::array<std::uint8_t, N>& v) {
    if (!ok()) return;
    auto got = reader_.read_raw(N);
    if (!got) {
      error_ = got.error();
      return;
    }
    std::copy(got->begin(), got->end(), v.begin());
  }
  void id(val::RecordIdKey& v, KeyValueForm form);
  void values(std::vector<val::Value>& v, KeyValueForm form);
  template <class T, class F>
  void option(std::optional<T>& v, F&& content) {
    std::uint8_t tag = 0;
    u8(tag);
    if (!ok()) return;
    if (tag == 0x02) {
      v.reset();
    } else if (tag == 0x03) {
      content(v.emplace());
    } else {
      error_ = KeyDecodeError::invalid_format();
    }
  }

  // Marks the key malformed (a field value the layout does not allow).
  void invalid() {
    if (ok()) error_ = KeyDecodeError::invalid_format();
  }
  // BytesRemaining when input is left over.
  void finish() {
    if (ok()) keep(reader_.finish());
  }
  bool ok() const noexcept { return !error_; }
  const std::optional<KeyDecodeError>& error() const noexcept { return error_; }
  KeyReader& reader() noexcept { return reader_; }

 private:
  template <class T, class R>
  void read(T& out, R (KeyReader::*step)()) {
    if (!ok()) return;
    auto got = (reader_.*step)();
    if (!got) {
      error_ = got.error();
      return;
    }
    out = std::move(*got);
  }
  void keep(KeyResult<void> result) {
    if (!result) error_ = result.error();
  }

  KeyReader reader_;
  std::optional<KeyDecodeError> error_;
};

// Encodes any layout; an encoding failure is `KeyError::unencodable()` (the inner text is dropped).
template <class K>
std::expected<Key, KeyError> encode_layout(const K& key) {
  LayoutWriter io;
  K::layout(io, key);
  if (!io.ok()) return std::unexpected(KeyError::unencodable());
  return std::move(io).take();
}

// Decodes any layout from the whole of `bytes`; a failure is `KeyError::key_decode`.
template <class K>
std::expected<K, KeyError> decode_layout(KeyView bytes) {
  K key{};
  LayoutReader io(bytes);
  K::layout(io, key);
  io.finish();
  if (!io.ok()) return std::unexpected(KeyError::key_decode(*io.error()));
  return key;
}

// For keys made only of integers, uuids, strings and constants, which cannot fail to encode.
template <class K>
Key encode_plain_key(const K& key) {
  auto bytes = encode_layout(key);
  if (!bytes) quoms::common::bug("BUG: a key without values failed to encode");
  return std::move(*bytes);
}

// The interface of every key kind.
template <class K>
struct KVKey {
  std::expected<Key, KeyError> encode_key() const {
    return encode_layout(static_cast<const K&>(*this));
  }
  static std::expected<K, KeyError> decode_key(KeyView bytes) { return decode_layout<K>(bytes); }

  friend bool operator==(const KVKey&, const KVKey&) = default;
};

}  // namespace mervik::key
