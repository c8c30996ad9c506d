// The field forms of the key encoding: escaping, integers, floats, the sequence element rule, and
// the reader's errors.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "engine/key/key_error.hpp"
#include "engine/key/key_reader.hpp"
#include "engine/key/key_writer.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using test::hex;
using test::to_hex;

Key string_key(std::string_view s) {
  KeyWriter w;
  w.write_string(s);
  return std::move(w).take();
}

TEST(KeyPrimitives, StringsAreEscapedTerminatedAndOrdered) {
  struct Case {
    std::string text;
    const char* bytes;
  };
  const Case cases[] = {
      {std::string(), "00"},
      {std::string(1, '\0'), "01 00 00"},
      {std::string(1, '\x01'), "01 01 00"},
      {"a", "61 00"},
      {std::string("a\0b", 3), "61 01 00 62 00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_hex(string_key(c.text)), to_hex(hex(c.bytes))) << c.text.size();
    Key key = string_key(c.text);
    KeyReader r(key);
    auto back = r.read_string();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.text);
    EXPECT_TRUE(r.empty());
  }
  // a < a\0 < a\1 < ab, bytewise as in text.
  EXPECT_LT(string_key("a"), string_key(std::string("a\0", 2)));
  EXPECT_LT(string_key(std::string("a\0", 2)), string_key("a\x01"));
  EXPECT_LT(string_key("a\x01"), string_key("ab"));
}

TEST(KeyPrimitives, StringWithoutEscapeIsBorrowed) {
  Key plain = string_key("abc");
  KeyReader r(plain);
  auto s = r.read_string_borrowed();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->borrowed());
  Key escaped = string_key(std::string("a\0c", 3));
  KeyReader r2(escaped);
  auto s2 = r2.read_string_borrowed();
  ASSERT_TRUE(s2);
  EXPECT_FALSE(s2->borrowed());
  EXPECT_EQ(s2->view(), std::string_view("a\0c", 3));
}

TEST(KeyPrimitives, SignedIntegersFlipTheSignBit) {
  auto enc = [](std::int64_t v) {
    KeyWriter w;
    w.write_i64(v);
    return std::move(w).take();
  };
  EXPECT_EQ(to_hex(enc(-1)), "7F FF FF FF FF FF FF FF");
  EXPECT_EQ(to_hex(enc(0)), "80 00 00 00 00 00 00 00");
  EXPECT_EQ(to_hex(enc(std::numeric_limits<std::int64_t>::min())), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(to_hex(enc(std::numeric_limits<std::int64_t>::max())), "FF FF FF FF FF FF FF FF");
  EXPECT_LT(enc(-1), enc(0));
  EXPECT_LT(enc(0), enc(1));
  for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-5},
                         std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
    Key k = enc(v);
    KeyReader r(k);
    EXPECT_EQ(*r.read_i64(), v);
  }
}

TEST(KeyPrimitives, FloatsSortNumericallyWithNegativeZeroFirst) {
  auto enc = [](double v) {
    KeyWriter w;
    w.write_f64(v);
    return std::move(w).take();
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double ordered[] = {-inf,
                            -1e300,
                            -1.0,
                            -std::numeric_limits<double>::denorm_min(),
                            -0.0,
                            0.0,
                            std::numeric_limits<double>::denorm_min(),
                            1.0,
                            1e300,
                            inf};
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    EXPECT_LT(enc(ordered[i - 1]), enc(ordered[i])) << ordered[i - 1] << " " << ordered[i];
  }
  EXPECT_EQ(to_hex(enc(1.0)), "BF F0 00 00 00 00 00 00");
  EXPECT_EQ(to_hex(enc(-1.0)), "40 0F FF FF FF FF FF FF");
  for (double v : ordered) {
    Key k = enc(v);
    KeyReader r(k);
    double back = *r.read_f64();
    EXPECT_EQ(std::signbit(back), std::signbit(v));
    EXPECT_EQ(back, v);
  }
}

TEST(KeyPrimitives, SequenceElementsEscapeALeadingZeroOrOneByte) {
  // A u32 below 33,554,432 starts with 00 or 01 and gets a leading 01 as an element.
  KeyWriter w;
  for (std::uint32_t v : {0x0000'0005u, 0x0100'0000u, 0x0200'0000u}) {
    w.begin_element();
    w.write_u32(v);
  }
  w.end_sequence();
  EXPECT_EQ(to_hex(w.output()), "01 00 00 00 05 01 01 00 00 00 02 00 00 00 00");
  KeyReader r(w.output());
  std::vector<std::uint32_t> back;
  while (*r.next_element()) back.push_back(*r.read_u32());
  EXPECT_EQ(back, (std::vector<std::uint32_t>{0x5, 0x0100'0000, 0x0200'0000}));
  EXPECT_TRUE(r.empty());
}

template <class R>
std::optional<KeyDecodeError::Kind> error_of(const R& result) {
  if (result) return std::nullopt;
  return result.error().kind();
}

TEST(KeyPrimitives, ReaderErrors) {
  using Kind = KeyDecodeError::Kind;
  struct Case {
    const char* name;
    const char* bytes;
    Kind kind;
    std::function<std::optional<Kind>(KeyReader&)> read;
  };
  const Case cases[] = {
      {"unterminated string", "61 62", Kind::UnexpectedEnd,
       [](KeyReader& r) { return error_of(r.read_string()); }},
      {"escape at end", "61 01", Kind::UnexpectedEnd,
       [](KeyReader& r) { return error_of(r.read_string()); }},
      {"invalid utf8", "C3 28 00", Kind::Utf8,
       [](KeyReader& r) { return error_of(r.read_string()); }},
      {"surrogate", "ED A0 80 00", Kind::Utf8,
       [](KeyReader& r) { return error_of(r.read_string()); }},
      {"overlong", "C0 AF 00", Kind::Utf8, [](KeyReader& r) { return error_of(r.read_string()); }},
      {"bool byte", "05", Kind::InvalidFormat,
       [](KeyReader& r) { return error_of(r.read_bool()); }},
      {"short u64", "01 02 03", Kind::UnexpectedEnd,
       [](KeyReader& r) { return error_of(r.read_u64()); }},
      {"short uuid", "00", Kind::UnexpectedEnd,
       [](KeyReader& r) { return error_of(r.read_uuid()); }},
      {"sequence without end", "", Kind::UnexpectedEnd,
       [](KeyReader& r) { return error_of(r.next_element()); }},
      {"marker mismatch", "2F 21", Kind::InvalidFormat,
       [](KeyReader& r) { return error_of(r.expect_marker("/*")); }},
      {"bytes left", "00 00", Kind::BytesRemaining,
       [](KeyReader& r) {
         (void)r.read_string();
         return error_of(r.finish());
       }},
  };
  for (const auto& c : cases) {
    Key bytes = hex(c.bytes);
    KeyReader r(bytes);
    EXPECT_EQ(c.read(r), std::optional<Kind>(c.kind)) << c.name;
  }
  // Byte strings take any bytes.
  Key bad_utf8 = hex("C3 28 00");
  KeyReader r(bad_utf8);
  EXPECT_EQ(*r.read_bytes(), (std::vector<std::uint8_t>{0xC3, 0x28}));
}

TEST(KeyPrimitives, ErrorTexts) {
  EXPECT_EQ(KeyDecodeError::io("disk").message(), "Io Error: disk");
  EXPECT_EQ(KeyDecodeError::unexpected_end().message(),
            "Reader did not have enough data to properly decode type");
  EXPECT_EQ(KeyDecodeError::bytes_remaining().message(),
            "Reader had data remaining after type was fully decoded.");
  EXPECT_EQ(KeyDecodeError::invalid_format().message(),
            "Found an invalid byte sequence which could not be deserialized properly.");
  EXPECT_EQ(KeyDecodeError::utf8().message(), "Could not decode string due to invalid utf8");
  EXPECT_EQ(KeyDecodeError::custom("as it is").message(), "as it is");
  EXPECT_EQ(KeyError::unencodable().display(),
            "Tried to serialize a value which cannot be serialized.");
  EXPECT_EQ(KeyError::key_decode(KeyDecodeError::utf8()).display(),
            "Key decoding error: Could not decode string due to invalid utf8");
  EXPECT_EQ(KeyError::unreachable("x").display(), "The database encountered unreachable logic: x");
}

}  // namespace
}  // namespace mervik::key
