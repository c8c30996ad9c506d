#include "engine/revision/value_codec.hpp"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "tests/engine/revision/hex.hpp"
#include "tests/engine/revision/value_samples.hpp"

namespace mervik::revision {
namespace {

using testing::hex;
using testing::to_hex;
using val::Value;

std::string encoded(const Value& v) {
  auto bytes = value_to_bytes(v);
  EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().to_string());
  return bytes ? to_hex(*bytes) : "";
}

Value decoded(std::string_view bytes_hex) {
  auto bytes = hex(bytes_hex);
  auto v = value_from_bytes(bytes);
  EXPECT_TRUE(v) << bytes_hex << ": " << (v ? "" : v.error().to_string());
  return v ? std::move(*v) : Value();
}

std::string decode_error(std::string_view bytes_hex) {
  auto bytes = hex(bytes_hex);
  auto v = value_from_bytes(bytes);
  EXPECT_FALSE(v) << bytes_hex;
  return v ? "" : v.error().to_string();
}

val::Uuid sample_uuid() {
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>(i);
  return val::Uuid(b);
}

// Each variant's revision-2 form, hand-checked: revision 02, tag, 4-byte length, body.
TEST(ValueWrite, Revision2FormOfEveryKind) {
  struct Case {
    Value value;
    const char* bytes;
  };
  val::Object one;
  one.insert(val::Strand("a"), Value(true));
  const Case cases[] = {
      {Value(), "02 00"},
      {Value(val::Null{}), "02 01"},
      {Value(true), "02 22 01"},
      {Value(false), "02 22 00"},
      {Value::from_int(1), "02 43 03 00 00 00 01 00 02"},
      {Value::from_int(-1), "02 43 03 00 00 00 01 00 01"},
      {Value::from_float(1.0), "02 43 0A 00 00 00 01 01 00 00 00 00 00 00 F0 3F"},
      {Value::from_decimal(*val::Decimal::parse("-1.5")),
       "02 43 12 00 00 00 01 02 00 00 01 80 0F 00 00 00 00 00 00 00 00 00 00 00"},
      {Value::from_string("ab"), "02 44 03 00 00 00 02 61 62"},
      {Value::from_string(""), "02 44 01 00 00 00 00"},
      {Value(val::Duration{90, 5}), "02 45 03 00 00 00 01 5A 05"},
      {Value(*val::Datetime::from_timestamp(-1, 0)), "02 46 03 00 00 00 01 01 00"},
      {Value(sample_uuid()),
       "02 47 11 00 00 00 01 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"},
      {Value(val::Array{}), "02 48 07 00 00 00 02 02 00 00 00 00 00"},
      {Value(std::move(one)), "02 4A 0C 00 00 00 02 07 00 00 00 00 01 01 61 02 22 01"},
      {Value(val::Geometry(val::Point{1.0, 2.0})),
       "02 4B 12 00 00 00 01 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 40"},
      {Value(val::Bytes(std::vector<std::uint8_t>{0xAB})), "02 4C 03 00 00 00 01 01 AB"},
      {Value::from_table("t"), "02 4D 02 00 00 00 01 74"},
      {Value(val::RecordId{val::Strand("t"), val::RecordIdKey(std::int64_t{1})}),
       "02 4E 06 00 00 00 01 01 74 01 00 02"},
      {Value(val::File{val::Strand("b"), val::Strand("k")}), "02 4F 05 00 00 00 01 01 62 01 6B"},
      {Value(*val::Regex::parse("a+")), "02 50 04 00 00 00 01 02 61 2B"},
      {Value(val::Range(val::Bound<Value>::unbounded(),
                        val::Bound<Value>::included(Value::from_int(1)))),
       "02 51 0C 00 00 00 01 00 01 02 43 03 00 00 00 01 00 02"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoded(c.value), to_hex(hex(c.bytes))) << c.bytes;
    Value back = decoded(c.bytes);
    EXPECT_TRUE(Value::eq(back, c.value)) << c.bytes;
  }
}

TEST(ValueWrite, SetsAndObjectsSortByEncodedBytes) {
  // "b" (02 44 02 00 00 00 01 62) sorts before "aa" (02 44 03 00 00 00 02 61 61).
  val::VecSet set = val::VecSet::from_values({Value::from_string("aa"), Value::from_string("b")});
  EXPECT_EQ(encoded(Value(std::move(set))),
            "02 49 18 00 00 00 02 13 00 00 00 00 02 02 44 02 00 00 00 01 62 02 44 03 00 00 00 02 "
            "61 61");

  val::Object o;
  o.insert(val::Strand("aa"), Value());
  o.insert(val::Strand("b"), Value());
  o.insert(val::Strand("c"), Value());
  // Keys "b", "c", "aa": one-byte length prefixes put shorter names first.
  EXPECT_EQ(encoded(Value(std::move(o))),
            "02 4A 14 00 00 00 02 0F 00 00 00 00 03 01 62 02 00 01 63 02 00 02 61 61 02 00");
}

TEST(ValueWrite, IndexedFromEightEntries) {
  auto array_of = [](int n) {
    val::Array a;
    for (int i = 0; i < n; ++i) a.push_back(Value(true));
    return Value(std::move(a));
  };
  auto seven = value_to_bytes(array_of(7)).value();
  auto eight = value_to_bytes(array_of(8)).value();
  // 02 48 len, 02 P, flags, count.
  EXPECT_EQ(seven[11], 0x00);
  EXPECT_EQ(seven[12], 7);
  EXPECT_EQ(seven.size(), 13u + 7 * 3);
  EXPECT_EQ(eight[11], 0x01);
  EXPECT_EQ(eight[12], 8);
  EXPECT_EQ(to_hex(Buffer(eight.begin() + 13, eight.begin() + 13 + 32)),
            "00 00 00 00 03 00 00 00 06 00 00 00 09 00 00 00 0C 00 00 00 0F 00 00 00 12 00 00 00 "
            "15 00 00 00");

  val::Object o;
  for (char c = 'a'; c < 'a' + 8; ++c) o.insert(val::Strand(std::string(1, c)), Value(true));
  auto obj = value_to_bytes(Value(std::move(o))).value();
  EXPECT_EQ(obj[11], 0x01);
  EXPECT_EQ(obj[12], 8);
  // Nine pairs; the last holds K = 16 (eight keys of 2 bytes) and V = 24.
  EXPECT_EQ(to_hex(Buffer(obj.begin() + 13 + 64, obj.begin() + 13 + 72)),
            "10 00 00 00 18 00 00 00");
  EXPECT_TRUE(Value::eq(value_from_bytes(obj).value(), value_from_bytes(obj).value()));
}

TEST(ValueWrite, ClosuresAndDepthAreRefused) {
  // A value nested deeper than the readers follow is refused, so nothing unreadable is stored.
  Value deep = Value::from_int(1);
  for (int i = 0; i < kMaxValueDepth + 2; ++i) deep = Value(val::Array{std::move(deep)});
  auto r = value_to_bytes(deep);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is<error::Serialize>());

  Value shallow = Value::from_int(1);
  for (int i = 0; i < kMaxValueDepth - 1; ++i) shallow = Value(val::Array{std::move(shallow)});
  auto ok = value_to_bytes(shallow);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(value_from_bytes(*ok));
}

TEST(ValueRead, Revision1Forms) {
  struct Case {
    const char* bytes;
    Value value;
  };
  const Case cases[] = {
      {"01 00", Value()},
      {"01 01", Value(val::Null{})},
      {"01 02 01", Value(true)},
      {"01 03 01 00 02", Value::from_int(1)},
      {"01 04 02 68 69", Value::from_string("hi")},
      {"01 05 01 01 FC 00 2F 68 59", Value(val::Duration{2, 500000000})},
      {"01 06 01 76 FC 00 CA 9A 3B", Value(*val::Datetime::from_timestamp(59, 1000000000))},
      {"01 08 01 02 01 03 01 00 02 01 00", Value(val::Array{Value::from_int(1), Value()})},
      {"01 08 02 06 00 00 00 00 02 02 00 02 01", Value(val::Array{Value(), Value(val::Null{})})},
      {"01 0D 01 74", Value::from_table("t")},
  };
  for (const auto& c : cases) {
    Value v = decoded(c.bytes);
    EXPECT_TRUE(Value::eq(v, c.value)) << c.bytes;
  }
}

TEST(ValueRead, DecimalScaleAbove28IsRounded) {
  // Scale field 29: coefficient 15 gives 2, 14 gives 1, both at scale 28.
  Value a = decoded("02 43 12 00 00 00 01 02 00 00 1D 00 0F 00 00 00 00 00 00 00 00 00 00 00");
  Value b = decoded("02 43 12 00 00 00 01 02 00 00 1D 00 0E 00 00 00 00 00 00 00 00 00 00 00");
  ASSERT_TRUE(a.get_if<val::Number>() && a.get_if<val::Number>()->is_decimal());
  EXPECT_EQ(a.get_if<val::Number>()->as_decimal()->mantissa(), 2u);
  EXPECT_EQ(a.get_if<val::Number>()->as_decimal()->scale(), 28u);
  EXPECT_EQ(b.get_if<val::Number>()->as_decimal()->mantissa(), 1u);
}

TEST(ValueRead, PolygonRingsAreClosed) {
  // Exterior (0,0) (1,0) (1,1): four coordinates after reading; a line stays at three.
  const char* coords =
      "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 F0 3F";
  Value poly = decoded(std::string("01 0B 01 02 ") + coords + " 00");
  const auto* p = poly.get_if<val::Geometry>()->get_if<val::Polygon>();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->exterior.points.size(), 4u);
  EXPECT_EQ(p->exterior.points[3].x, 0.0);
  Value line = decoded(std::string("01 0B 01 01 ") + coords);
  EXPECT_EQ(line.get_if<val::Geometry>()->get_if<val::Line>()->points.size(), 3u);
}

TEST(ValueRead, ErrorTable) {
  struct Case {
    const char* bytes;
    const char* display;
  };
  const Case cases[] = {
      {"", "An IO error occured: failed to fill whole buffer"},
      {"01 02 02", "Tried to deserialize a boolean value with an invalid byte value."},
      {"02 22 02", "Tried to deserialize a boolean value with an invalid byte value."},
      {"02 02", "A deserialization error occured: Invalid tag for enum `Value` revision `2`"},
      {"02 41", "A deserialization error occured: Invalid tag for enum `Value` revision `2`"},
      {"02 53 00 00 00 00",
       "A deserialization error occured: Invalid tag for enum `Value` "
       "revision `2`"},
      {"02 60", "Invalid optimised wire-format tag byte: 0x60 (reserved size class)"},
      {"02 7F", "Invalid optimised wire-format tag byte: 0x7f (reserved size class)"},
      {"02 43 05 00 00 00 01 00 02", "An IO error occured: failed to fill whole buffer"},
      {"03 00", "A deserialization error occured: Invalid revision `3` for type `Value`"},
      {"01 13",
       "A deserialization error occured: Invalid discriminant `19` for enum `Value` "
       "revision `1`"},
      {"01 12",
       "A user generated conversion error occured: Closures cannot be deserialized from "
       "disk"},
      {"02 52 00 00 00 00",
       "A user generated conversion error occured: Closures cannot be "
       "deserialized from disk"},
      {"01 08 03 00", "A deserialization error occured: Invalid revision `3` for type `Array`"},
      {"01 03 01 03",
       "A deserialization error occured: Invalid discriminant `3` for enum `Number` "
       "revision `1`"},
      {"01 05 01 00 FD 00 00 00 00 01 00 00 00",
       "Encountered integer which doesn't fit the target integer "
       "type during deserialization."},
      {"01 06 01 74 FC 00 2F 68 59", "A deserialization error occured: invalid datetime"},
      {"01 06 01 00 FC 00 94 35 77", "A deserialization error occured: invalid datetime"},
      {"01 09 01 02 01 03 01 00 02 01 03 01 00 02",
       "A deserialization error occured: VecSet revision payload: elements not strictly "
       "ascending"},
      {"01 09 01 02 01 03 01 00 04 01 03 01 00 02",
       "A deserialization error occured: VecSet revision payload: elements not strictly "
       "ascending"},
      {"01 0A 01 02 01 62 01 00 01 61 01 00",
       "A deserialization error occured: VecMap revision payload: keys not strictly ascending"},
      {"01 0A 01 02 01 61 01 00 01 61 01 00",
       "A deserialization error occured: VecMap revision payload: keys not strictly ascending"},
      {"02 4A 0F 00 00 00 02 0A 00 00 00 00 02 01 61 02 00 01 61 02 01",
       "A deserialization error occured: indexed-map decode: duplicate keys"},
      {"02 49 0B 00 00 00 02 06 00 00 00 00 02 02 00 02 00",
       "A deserialization error occured: indexed-set decode: duplicate elements"},
      {"01 10 01 01 28", "A deserialization error occured: invalid regex"},
      {"01 11 01 03 00", "A deserialization error occured: Unknown variant index"},
      {"01 11 01 01 FF", "A deserialization error occured: InvalidIntegerEncoding"},
      {"01 0E 01 01 74 01 06",
       "A deserialization error occured: Invalid discriminant `6` for "
       "enum `RecordIdKey` revision `1`"},
      {"01 0B 01 07",
       "A deserialization error occured: Invalid discriminant `7` for enum "
       "`Geometry` revision `1`"},
      {"01 0C 01 05 00", "An IO error occured: unexpected end of file"},
      // False counts: huge element counts with almost nothing behind them.
      {"01 08 01 FD FF FF FF FF FF FF FF FF 01 00",
       "An IO error occured: failed to fill whole buffer"},
      {"01 0B 01 01 FD FF FF FF FF FF FF FF 0F",
       "An IO error occured: failed to fill whole buffer"},
      {"02 48 10 00 00 00 02 0B 00 00 00 01 FD FF FF FF FF FF FF FF FF 1F",
       "An IO error occured: failed to fill whole buffer"},
      {"02 4A 10 00 00 00 02 0B 00 00 00 01 FD FF FF FF FF FF FF FF FF FF",
       "An IO error occured: failed to fill whole buffer"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_error(c.bytes), c.display) << c.bytes;
}

TEST(ValueRead, ToleratesBit7AndSpareBodyBytes) {
  EXPECT_TRUE(decoded("02 80").is_none());
  EXPECT_TRUE(Value::eq(decoded("02 A2 01"), Value(true)));
  // A body of 20 bytes holding a 17-byte uuid: the spare bytes are ignored and reading goes on
  // after the 20 bytes.
  auto bytes =
      hex("02 47 14 00 00 00 01 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F AA BB CC 02 01");
  Reader in(bytes);
  auto uuid = read_value(in);
  ASSERT_TRUE(uuid);
  EXPECT_TRUE(Value::eq(*uuid, Value(sample_uuid())));
  EXPECT_TRUE(read_value(in).value().is_null());
}

TEST(ValueRead, NestingDepthIsBounded) {
  // Revision-1 arrays nested far deeper than the limit, as hostile input would be.
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes.insert(bytes.end(), {0x01, 0x08, 0x01, 0x01});
  }
  auto v = value_from_bytes(bytes);
  ASSERT_FALSE(v);
  EXPECT_TRUE(v.error().is<error::Deserialize>());
}

TEST(ValueRoundTrip, RandomValues) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 400; ++i) {
    Value v = testing::random_value(rng, 4);
    auto bytes = value_to_bytes(v);
    ASSERT_TRUE(bytes) << bytes.error().to_string();
    auto back = value_from_bytes(*bytes);
    ASSERT_TRUE(back) << back.error().to_string() << " for " << to_hex(*bytes);
    EXPECT_TRUE(Value::eq(*back, v)) << to_hex(*bytes);
    // Writing is deterministic.
    EXPECT_EQ(value_to_bytes(*back).value(), *bytes);
  }
}

}  // namespace
}  // namespace mervik::revision
