#include "engine/revision/primitives.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/engine/revision/hex.hpp"

namespace mervik::revision {
namespace {

using testing::hex;
using testing::to_hex;

template <class F>
std::string written(F&& f) {
  Buffer out;
  f(out);
  return to_hex(out);
}

TEST(Varint, WritesShortestForm) {
  struct Case {
    std::uint64_t value;
    const char* bytes;
  };
  const Case cases[] = {
      {0, "00"},
      {250, "FA"},
      {251, "FB FB 00"},
      {300, "FB 2C 01"},
      {65535, "FB FF FF"},
      {65536, "FC 00 00 01 00"},
      {4294967295u, "FC FF FF FF FF"},
      {4294967296u, "FD 00 00 00 00 01 00 00 00"},
      {std::numeric_limits<std::uint64_t>::max(), "FD FF FF FF FF FF FF FF FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](Buffer& b) { write_varint(b, c.value); }), to_hex(hex(c.bytes)))
        << c.value;
    auto bytes = hex(c.bytes);
    Reader r(bytes);
    auto v = read_varint(r);
    ASSERT_TRUE(v) << c.value;
    EXPECT_EQ(*v, c.value);
    EXPECT_TRUE(r.empty());
  }
}

TEST(Varint, ReadErrorsAndLongForms) {
  auto longer = hex("FB 05 00");
  Reader r1(longer);
  EXPECT_EQ(read_varint(r1).value(), 5u);

  auto fe = hex("FE 00");
  Reader r2(fe);
  EXPECT_TRUE(read_varint(r2).error().is<error::IntegerOverflow>());
  EXPECT_EQ(r2.remaining(), 1u);  // only the marker is consumed

  auto ff = hex("FF 00");
  Reader r3(ff);
  EXPECT_TRUE(read_varint(r3).error().is<error::InvalidIntegerEncoding>());
  EXPECT_EQ(r3.remaining(), 1u);

  auto short_form = hex("FB 01");
  Reader r4(short_form);
  auto e = read_varint(r4).error();
  EXPECT_EQ(e.to_string(), "An IO error occured: failed to fill whole buffer");
  EXPECT_TRUE(r4.empty());

  Reader empty{};
  EXPECT_EQ(read_varint(empty).error(), RevisionError::eof());
  EXPECT_EQ(read_bool(empty).error(), RevisionError::eof());
  EXPECT_EQ(read_text(empty).error(), RevisionError::eof());
  EXPECT_EQ(read_f64(empty).error(), RevisionError::eof());
  EXPECT_EQ(read_option_flag(empty).error(), RevisionError::eof());
}

TEST(Varint, NarrowReadsConsumeThenCheckWidth) {
  auto rev = hex("FC 01 00 01 00 07");
  Reader r(rev);
  EXPECT_TRUE(read_revision(r).error().is<error::IntegerOverflow>());
  EXPECT_EQ(r.remaining(), 1u);

  auto idx = hex("FD 00 00 00 00 01 00 00 00");
  Reader r2(idx);
  EXPECT_TRUE(read_variant_index(r2).error().is<error::IntegerOverflow>());

  auto ok = hex("FC FF FF FF FF");
  Reader r3(ok);
  EXPECT_EQ(read_variant_index(r3).value(), 4294967295u);
}

TEST(Zigzag, MapsSignedIntegers) {
  struct Case {
    std::int64_t value;
    const char* bytes;
  };
  const Case cases[] = {
      {0, "00"},
      {-1, "01"},
      {1, "02"},
      {-2, "03"},
      {125, "FA"},
      {std::numeric_limits<std::int64_t>::min(), "FD FF FF FF FF FF FF FF FF"},
      {std::numeric_limits<std::int64_t>::max(), "FD FE FF FF FF FF FF FF FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](Buffer& b) { write_zigzag(b, c.value); }), to_hex(hex(c.bytes)));
    auto bytes = hex(c.bytes);
    Reader r(bytes);
    EXPECT_EQ(read_zigzag(r).value(), c.value);
  }
}

TEST(Float, KeepsBitPattern) {
  EXPECT_EQ(written([](Buffer& b) { write_f64(b, 1.0); }), "00 00 00 00 00 00 F0 3F");
  EXPECT_EQ(written([](Buffer& b) { write_f64(b, -0.0); }), "00 00 00 00 00 00 00 80");
  auto nan = hex("01 00 00 00 00 00 F8 7F");
  Reader r(nan);
  double d = read_f64(r).value();
  EXPECT_TRUE(std::isnan(d));
  Buffer back;
  write_f64(back, d);
  EXPECT_EQ(back, nan);
}

TEST(Bool, ReadsOnlyZeroAndOne) {
  auto b = hex("00 01 02");
  Reader r(b);
  EXPECT_EQ(read_bool(r).value(), false);
  EXPECT_EQ(read_bool(r).value(), true);
  auto e = read_bool(r).error();
  ASSERT_TRUE(e.is<error::InvalidBoolValue>());
  EXPECT_EQ(e.get_if<error::InvalidBoolValue>()->byte, 2);
  EXPECT_EQ(e.to_string(), "Tried to deserialize a boolean value with an invalid byte value.");
}

TEST(Text, RoundTripAndErrors) {
  EXPECT_EQ(written([](Buffer& b) { write_text(b, "ab"); }), "02 61 62");
  EXPECT_EQ(written([](Buffer& b) { write_text(b, ""); }), "00");

  struct Case {
    const char* bytes;
    const char* display;
  };
  const Case bad[] = {
      {"03 61 FF 62",
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 1 bytes from "
       "index 1"},
      {"02 61 E2",
       "Invalid UTF-8 characters in string: incomplete utf-8 byte sequence from index 1"},
      {"03 E2 82 41",
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 2 bytes from "
       "index 0"},
      {"02 ED A0",
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 1 bytes from "
       "index 0"},
      {"02 C0 80",
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 1 bytes from "
       "index 0"},
      {"04 F4 90 80 80",
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 1 bytes "
       "from index 0"},
      {"05 61 62", "An IO error occured: failed to fill whole buffer"},
      {"FD FF FF FF FF FF FF FF FF", "An IO error occured: failed to fill whole buffer"},
  };
  for (const auto& c : bad) {
    auto bytes = hex(c.bytes);
    Reader r(bytes);
    auto e = read_text(r);
    ASSERT_FALSE(e) << c.bytes;
    EXPECT_EQ(e.error().to_string(), c.display) << c.bytes;
  }

  auto utf = hex("04 F0 9F 98 80");
  Reader r(utf);
  EXPECT_EQ(read_text(r).value(), "\xF0\x9F\x98\x80");
}

TEST(ByteString, ShortInputIsBareEndOfFile) {
  EXPECT_EQ(written([](Buffer& b) { write_byte_string(b, hex("00 FF")); }), "02 00 FF");
  auto bytes = hex("05 01 02");
  Reader r(bytes);
  auto e = read_byte_string(r).error();
  EXPECT_EQ(e.to_string(), "An IO error occured: unexpected end of file");
  EXPECT_TRUE(r.empty());
}

TEST(Option, FlagBytes) {
  Buffer out;
  write_option(out, std::optional<std::string>("x"),
               [](Buffer& b, const std::string& s) { write_text(b, s); });
  write_option(out, std::optional<std::string>(),
               [](Buffer& b, const std::string& s) { write_text(b, s); });
  EXPECT_EQ(to_hex(out), "01 01 78 00");
  Reader r(out);
  EXPECT_EQ(read_option(r, read_text).value(), std::optional<std::string>("x"));
  EXPECT_EQ(read_option(r, read_text).value(), std::nullopt);

  auto bad = hex("02");
  Reader r2(bad);
  EXPECT_EQ(read_option(r2, read_text).error().to_string(),
            "A deserialization error occured: Invalid option value 2");
}

TEST(Sequence, FalseCountEndsInEndOfInput) {
  Buffer out;
  write_sequence(out, std::vector<std::int64_t>{1, -1}, write_zigzag);
  EXPECT_EQ(to_hex(out), "02 02 01");
  Reader r(out);
  EXPECT_EQ(read_sequence(r, read_zigzag).value(), (std::vector<std::int64_t>{1, -1}));

  // A count of 2^64-1 with three bytes behind it must not reserve for the count.
  auto huge = hex("FD FF FF FF FF FF FF FF FF 00 00 00");
  Reader r2(huge);
  EXPECT_EQ(read_sequence(r2, read_zigzag).error(), RevisionError::eof());
  EXPECT_EQ(bounded_reserve(~0ull, 3), 3u);
  EXPECT_EQ(bounded_reserve(~0ull, 33, 16), 2u);
}

TEST(RevisionAndEnum, DispatchTexts) {
  EXPECT_EQ(invalid_revision(3, "Array").to_string(),
            "A deserialization error occured: Invalid revision `3` for type `Array`");
  EXPECT_EQ(invalid_discriminant(19, "Value", 1).to_string(),
            "A deserialization error occured: Invalid discriminant `19` for enum `Value` revision "
            "`1`");
  auto bytes = hex("03");
  Reader r(bytes);
  EXPECT_EQ(expect_revision(r, "Array", 1, 2).error(), invalid_revision(3, "Array"));
}

TEST(RangeBound, IndicesAndPayloadErrors) {
  auto bytes = hex("00 01 02 03");
  Reader r(bytes);
  EXPECT_EQ(read_bound_index(r).value(), WireBound::Unbounded);
  EXPECT_EQ(read_bound_index(r).value(), WireBound::Included);
  EXPECT_EQ(read_bound_index(r).value(), WireBound::Excluded);
  EXPECT_EQ(read_bound_index(r).error().to_string(),
            "A deserialization error occured: Unknown variant index");
  EXPECT_EQ(bound_payload_error(error::InvalidIntegerEncoding{}).message(),
            "InvalidIntegerEncoding");
  EXPECT_EQ(bound_payload_error(error::InvalidBoolValue{2}).message(), "InvalidBoolValue(2)");
}

TEST(RevisionErrorText, EveryVariantDisplays) {
  struct Case {
    RevisionError error;
    const char* display;
  };
  const Case cases[] = {
      {RevisionError::eof(), "An IO error occured: failed to fill whole buffer"},
      {error::InvalidBoolValue{7},
       "Tried to deserialize a boolean value with an invalid byte value."},
      {error::InvalidIntegerEncoding{}, "Encountered invalid integer encoding."},
      {error::IntegerOverflow{},
       "Encountered integer which doesn't fit the target integer type during deserialization."},
      {error::InvalidPath{}, "Path contained invalid UTF-8 characters."},
      {error::InvalidCharEncoding{}, "Invalid character encoding."},
      {error::Utf8Error{{1, 1}},
       "Invalid UTF-8 characters in string: invalid utf-8 sequence of 1 bytes from index 1"},
      {RevisionError::serialize("x"), "A serialization error occured: x"},
      {RevisionError::deserialize("y"), "A deserialization error occured: y"},
      {RevisionError::conversion("z"), "A user generated conversion error occured: z"},
      {error::InvalidOptimisedTag{0x0A},
       "Invalid optimised wire-format tag byte: 0x0a (reserved size class)"},
      {error::OptimisedOffsetOutOfRange{99, 20},
       "Optimised offset 99 out of range for payload of 20 bytes"},
      {error::OptimisedOffsetsNonMonotonic{},
       "Optimised indexed prologue offsets are not strictly monotonic"},
      {error::OptimisedKeyRegionNotAscending{},
       "Optimised indexed map keys are not strictly ascending"},
      {error::OptimisedSubReaderOverrun{},
       "Optimised varlen sub-reader length exceeds parent bytes"},
      {error::BorrowedReaderContractViolation{"w"},
       "BorrowedReader implementation violates the trait safety contract: w"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].error.index(), i);
    EXPECT_EQ(cases[i].error.to_string(), cases[i].display);
  }
  EXPECT_TRUE(RevisionError(RevisionError::eof()).has_cause());
  EXPECT_FALSE(RevisionError::deserialize("y").has_cause());
  EXPECT_EQ(RevisionError(error::OptimisedOffsetOutOfRange{99, 20}).debug(),
            "OptimisedOffsetOutOfRange { offset: 99, payload_len: 20 }");
  EXPECT_EQ(RevisionError::deserialize("a\"b").debug(), "Deserialize(\"a\\\"b\")");
}

}  // namespace
}  // namespace mervik::revision
