// Values and record-id keys inside keys: byte tables, round trips, datetimes, and the decoder's
// answers to malformed input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/key/value_key_codec.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using test::hex;
using test::to_hex;
using val::Value;

val::Datetime datetime(std::int64_t secs, std::uint32_t nanos) {
  return *val::Datetime::from_timestamp(secs, nanos);
}

// 2024-01-01T00:00:00Z.
constexpr std::int64_t kNewYear2024 = 1704067200;

Key enc(const Value& v, KeyValueForm form = KeyValueForm::Index) {
  auto k = encode_value_to_key(v, form);
  EXPECT_TRUE(k) << (k ? "" : k.error().message());
  return k ? *k : Key{};
}

val::Array array(std::initializer_list<Value> items) {
  return val::Array(items);
}

val::Object object(std::initializer_list<std::pair<const char*, Value>> entries) {
  val::Object o;
  for (const auto& [k, v] : entries) o.insert(val::Strand(k), v);
  return o;
}

TEST(ValueKeyCodec, ByteTable) {
  const val::Uuid uuid(std::array<std::uint8_t, 16>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                                                    0xFF});
  struct Case {
    const char* name;
    Value value;
    KeyValueForm form;
    const char* bytes;
  };
  const Case cases[] = {
      {"none", Value(), KeyValueForm::Index, "02"},
      {"null", Value(val::Null{}), KeyValueForm::Index, "03"},
      {"true", Value(true), KeyValueForm::Index, "04 03"},
      {"false", Value(false), KeyValueForm::Index, "04 02"},
      {"int 1 index", test::int_value(1), KeyValueForm::Index, "05 A0 19 19 20 01 00 00"},
      {"float 1 index", test::float_value(1.0), KeyValueForm::Index, "05 A0 19 19 20 01 00 00"},
      {"int 1 exact", test::int_value(1), KeyValueForm::Exact, "05 A0 19 19 20 01 00 00 02"},
      {"float 1 exact", test::float_value(1.0), KeyValueForm::Exact, "05 A0 19 19 20 01 00 00 03"},
      {"decimal 1.0 exact", test::decimal_value("1.0"), KeyValueForm::Exact,
       "05 A0 19 19 21 0F 01 00 00 04"},
      {"zero", test::int_value(0), KeyValueForm::Index, "05 80 01 00 00"},
      {"string", test::string_value(std::string("a\0b", 3)), KeyValueForm::Index,
       "06 61 01 00 62 00"},
      {"duration", Value(val::Duration{1, 2}), KeyValueForm::Index,
       "07 00 00 00 00 00 00 00 01 00 00 00 02"},
      {"uuid", Value(uuid), KeyValueForm::Index,
       "09 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"},
      {"empty array", Value(val::Array{}), KeyValueForm::Index, "0A 00"},
      {"array", Value(array({Value(true), Value(val::Null{})})), KeyValueForm::Index,
       "0A 04 03 03 00"},
      {"empty set", Value(val::VecSet{}), KeyValueForm::Index, "0B 00"},
      {"empty object", Value(val::Object{}), KeyValueForm::Index, "0C 00"},
      {"object", Value(object({{"a", Value(true)}, {"b", Value()}})), KeyValueForm::Index,
       "0C 61 00 04 03 62 00 02 00"},
      {"point", Value(val::Geometry(val::Point{1.0, 2.0})), KeyValueForm::Index,
       "0D 02 BF F0 00 00 00 00 00 00 C0 00 00 00 00 00 00 00"},
      // -1e300 begins with 01 and is escaped as the first byte of an element; -1.0 (40...) is not.
      {"line escapes", Value(val::Geometry(val::Line{{{-1e300, -1.0}, {-1.0, 0.0}}})),
       KeyValueForm::Index,
       "0D 03 01 01 C8 1B C3 77 FF 8A 63 40 0F FF FF FF FF FF FF "
       "40 0F FF FF FF FF FF FF 80 00 00 00 00 00 00 00 00"},
      {"polygon",
       Value(val::Geometry(val::Polygon{val::Line{{{1.0, 2.0}}}, {val::Line{{{2.0, 1.0}}}}})),
       KeyValueForm::Index,
       "0D 04 BF F0 00 00 00 00 00 00 C0 00 00 00 00 00 00 00 00 "
       "C0 00 00 00 00 00 00 00 BF F0 00 00 00 00 00 00 00 00"},
      {"bytes", Value(val::Bytes(std::vector<std::uint8_t>{0x00, 0xFF})), KeyValueForm::Index,
       "0E 01 00 FF 00"},
      {"table", Value::from_table("t"), KeyValueForm::Index, "0F 74 00"},
      {"record id", Value(val::RecordId{val::Strand("t"), val::RecordIdKey(std::int64_t{-1})}),
       KeyValueForm::Exact, "10 74 00 02 7F FF FF FF FF FF FF FF"},
      {"file", Value(val::File{val::Strand("b"), val::Strand("k")}), KeyValueForm::Index,
       "11 62 00 6B 00"},
      {"range ..=5",
       Value(val::Range(val::Bound<Value>::unbounded(),
                        val::Bound<Value>::included(test::int_value(5)))),
       KeyValueForm::Index, "13 02 03 05 A0 19 19 60 01 00 00"},
  };
  for (const auto& c : cases) {
    Key key = enc(c.value, c.form);
    EXPECT_EQ(to_hex(key), to_hex(hex(c.bytes))) << c.name;
    auto back = decode_value_from_key(key, c.form);
    ASSERT_TRUE(back) << c.name << ": " << back.error().message();
    EXPECT_TRUE(Value::eq(*back, c.value)) << c.name;
    EXPECT_EQ(enc(*back, c.form), key) << c.name;
  }
}

TEST(ValueKeyCodec, RecordIdKeyTable) {
  struct Case {
    val::RecordIdKey key;
    const char* bytes;
  };
  val::RecordIdKeyRange range{val::Bound<val::RecordIdKey>::excluded(std::int64_t{0}),
                              val::Bound<val::RecordIdKey>::unbounded()};
  const Case cases[] = {
      {val::RecordIdKey(std::int64_t{0}), "02 80 00 00 00 00 00 00 00"},
      {val::RecordIdKey(std::int64_t{-1}), "02 7F FF FF FF FF FF FF FF"},
      {val::RecordIdKey(val::Strand("ab")), "03 61 62 00"},
      {val::RecordIdKey(val::Uuid::max()), "04 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {val::RecordIdKey(array({test::int_value(1)})), "05 05 A0 19 19 20 01 00 00 02 00"},
      {val::RecordIdKey(object({{"a", Value(val::Null{})}})), "06 61 00 03 00"},
      {val::RecordIdKey(range), "07 04 02 80 00 00 00 00 00 00 00 02"},
  };
  for (const auto& c : cases) {
    auto key = encode_record_id_key_to_key(c.key, KeyValueForm::Exact);
    ASSERT_TRUE(key);
    EXPECT_EQ(to_hex(*key), to_hex(hex(c.bytes)));
    auto back = decode_record_id_key_from_key(*key, KeyValueForm::Exact);
    ASSERT_TRUE(back) << c.bytes;
    EXPECT_TRUE(val::RecordIdKey::eq(*back, c.key)) << c.bytes;
  }
}

TEST(ValueKeyCodec, DatetimeText) {
  struct Case {
    val::Datetime at;
    const char* text;
  };
  const Case cases[] = {
      {datetime(kNewYear2024 + 5, 0), "2024-01-01T00:00:05Z"},
      {datetime(kNewYear2024 + 5, 500'000'000), "2024-01-01T00:00:05.500Z"},
      {datetime(kNewYear2024 + 5, 1'000), "2024-01-01T00:00:05.000001Z"},
      {datetime(kNewYear2024 + 5, 1), "2024-01-01T00:00:05.000000001Z"},
      {datetime(kNewYear2024 - 1, 1'500'000'000), "2023-12-31T23:59:60.500Z"},
      {val::Datetime::min(), "-262143-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    Key key = enc(Value(c.at));
    EXPECT_EQ(key, test::concat({hex("08"), test::ascii(c.text), hex("00")})) << c.text;
    auto back = decode_value_from_key(key, KeyValueForm::Index);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back->get_if<val::Datetime>(), c.at) << c.text;
  }
  // Any RFC 3339 text reads back, converted to UTC.
  Key offset = test::concat({hex("08"), test::ascii("2024-01-01 02:00:05.5+02:00"), hex("00")});
  auto back = decode_value_from_key(offset, KeyValueForm::Index);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->get_if<val::Datetime>(), datetime(kNewYear2024 + 5, 500'000'000));
}

// Key order and chronological order part inside one second: a fraction sorts before the same
// second without one, and a shorter fraction after a longer one it begins.
TEST(ValueKeyCodec, DatetimeKeyOrderPartsFromTimeWithinASecond) {
  const Value whole(datetime(kNewYear2024 + 5, 0));            // ...:05Z
  const Value half(datetime(kNewYear2024 + 5, 500'000'000));   // ...:05.500Z
  const Value later(datetime(kNewYear2024 + 5, 500'001'000));  // ...:05.500001Z
  const Value next(datetime(kNewYear2024 + 6, 0));             // ...:06Z
  // Chronological: whole < half < later < next.
  EXPECT_EQ(Value::cmp(whole, half), val::Ordering::Less);
  EXPECT_EQ(Value::cmp(half, later), val::Ordering::Less);
  // Keys: later < half < whole < next.
  EXPECT_LT(enc(later), enc(half));
  EXPECT_LT(enc(half), enc(whole));
  EXPECT_LT(enc(whole), enc(next));
  // Across seconds the order holds again, fraction or not.
  EXPECT_LT(enc(later), enc(next));
  // Years outside 0..9999 carry a sign: "-0001" after "-0002" although earlier... reversed,
  // and "+10000" before every unsigned year.
  const Value y_minus2(*val::Datetime::from_civil({-2, 1, 1, 0, 0, 0, 0}));
  const Value y_minus1(*val::Datetime::from_civil({-1, 1, 1, 0, 0, 0, 0}));
  const Value y_10000(*val::Datetime::from_civil({10000, 1, 1, 0, 0, 0, 0}));
  const Value y_2024(datetime(kNewYear2024, 0));
  EXPECT_EQ(Value::cmp(y_minus2, y_minus1), val::Ordering::Less);
  EXPECT_GT(enc(y_minus2), enc(y_minus1));
  EXPECT_EQ(Value::cmp(y_2024, y_10000), val::Ordering::Less);
  EXPECT_LT(enc(y_10000), enc(y_2024));
}

TEST(ValueKeyCodec, NumbersKeepTheirKindOnlyInTheExactForm) {
  // Index form: 1, 1.0 and 1dec meet; 1.0dec keeps its trailing zero.
  EXPECT_EQ(enc(test::int_value(1)), enc(test::float_value(1.0)));
  EXPECT_EQ(enc(test::int_value(1)), enc(test::decimal_value("1")));
  EXPECT_LT(enc(test::decimal_value("1")), enc(test::decimal_value("1.0")));
  // Exact form: the kind byte splits them, Int first.
  EXPECT_LT(enc(test::int_value(1), KeyValueForm::Exact),
            enc(test::float_value(1.0), KeyValueForm::Exact));
  EXPECT_LT(enc(test::float_value(1.0), KeyValueForm::Exact),
            enc(test::decimal_value("1"), KeyValueForm::Exact));
  // Index form decodes plain numbers as decimals and the rest as floats.
  auto i = *decode_value_from_key(enc(test::int_value(7)), KeyValueForm::Index);
  EXPECT_TRUE(i.get_if<val::Number>()->is_decimal());
  auto f = *decode_value_from_key(enc(test::float_value(0.1)), KeyValueForm::Index);
  ASSERT_TRUE(f.get_if<val::Number>()->is_float());
  EXPECT_EQ(*f.get_if<val::Number>()->as_float(), 0.1);
  auto nan = *decode_value_from_key(enc(test::float_value(std::nan(""))), KeyValueForm::Index);
  EXPECT_TRUE(nan.get_if<val::Number>()->is_nan());
  // Negative zero and zero are one key.
  EXPECT_EQ(enc(test::float_value(-0.0), KeyValueForm::Exact),
            enc(test::float_value(0.0), KeyValueForm::Exact));
}

TEST(ValueKeyCodec, RegexAndClosureCannotBeEncoded) {
  KeyWriter w;
  auto r = encode_key_value(Value(*val::Regex::parse("a+")), KeyValueForm::Index, w);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Regex cannot be encoded");
  EXPECT_EQ(to_hex(w.output()), "12");
  KeyWriter w2;
  auto c = encode_key_value(Value(array({Value(val::Closure(val::Closure::Builtin{}))})),
                            KeyValueForm::Index, w2);
  ASSERT_FALSE(c);
  EXPECT_EQ(c.error().message(), "Closure cannot be encoded");
}

TEST(ValueKeyCodec, UndecodableValuesAreRefusedUnlessOnlyCompared) {
  const Value empty_key(object({{"", Value(true)}}));
  const Value empty_line(val::Geometry(val::MultiLine{{val::Line{}}}));
  const Value empty_ring(val::Geometry(val::Polygon{val::Line{{{1.0, 1.0}}}, {val::Line{}}}));
  for (const Value* v : {&empty_key, &empty_line, &empty_ring}) {
    KeyWriter strict;
    EXPECT_FALSE(encode_key_value(*v, KeyValueForm::Index, strict));
    KeyWriter lenient;
    lenient.set_reject_undecodable(false);
    EXPECT_TRUE(encode_key_value(*v, KeyValueForm::Index, lenient));
  }
  // An empty exterior ring at the top of a polygon is not inside a sequence: fine.
  EXPECT_TRUE(encode_value_to_key(Value(val::Geometry(val::Polygon{})), KeyValueForm::Index));
}

TEST(ValueKeyCodec, DecodeErrors) {
  using Kind = KeyDecodeError::Kind;
  Key valid = enc(Value(array({test::int_value(1), test::string_value("x")})));
  Key appended = valid;
  appended.push_back(0x00);
  Key truncated(valid.begin(), valid.end() - 1);
  struct Case {
    const char* name;
    Key bytes;
    KeyValueForm form;
    Kind kind;
    const char* message;  // checked when set
  };
  const Case cases[] = {
      {"appended byte", appended, KeyValueForm::Index, Kind::BytesRemaining, nullptr},
      {"last byte removed", truncated, KeyValueForm::Index, Kind::UnexpectedEnd, nullptr},
      {"empty", {}, KeyValueForm::Index, Kind::UnexpectedEnd, nullptr},
      {"object keys out of order", hex("0C 62 00 02 61 00 02 00"), KeyValueForm::Index,
       Kind::InvalidFormat, nullptr},
      {"object key twice", hex("0C 61 00 02 61 00 02 00"), KeyValueForm::Index, Kind::InvalidFormat,
       nullptr},
      {"set not ascending",
       test::concat({hex("0B"), enc(test::int_value(2)), enc(test::int_value(1)), hex("00")}),
       KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"set element twice",
       test::concat({hex("0B"), enc(test::int_value(1)), enc(test::int_value(1)), hex("00")}),
       KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"duration nanos", hex("07 00 00 00 00 00 00 00 00 3B 9A CA 00"), KeyValueForm::Index,
       Kind::Custom, "Duration subsec nanoseconds was out of range"},
      {"duration short", hex("07 00 00 00 00 00 00 00 00 3B 9A CA"), KeyValueForm::Index,
       Kind::UnexpectedEnd, nullptr},
      {"regex tag", hex("12"), KeyValueForm::Index, Kind::Custom, "Regex cannot be decoded"},
      {"closure tag", hex("14"), KeyValueForm::Index, Kind::Custom, "Closure cannot be decoded"},
      {"value tag 0x15", hex("15"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"value tag 0x01", hex("01"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"bool byte", hex("04 04"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"bound byte", hex("13 05"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"geometry tag", hex("0D 09"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"record id key tag", hex("10 74 00 08"), KeyValueForm::Exact, Kind::InvalidFormat, nullptr},
      {"number kind byte", hex("05 A0 19 19 20 01 00 00 05"), KeyValueForm::Exact,
       Kind::InvalidFormat, nullptr},
      {"number kind missing", hex("05 A0 19 19 20 01 00 00"), KeyValueForm::Exact,
       Kind::UnexpectedEnd, nullptr},
      {"int with fraction", hex("05 A0 19 18 60 01 00 00 02"), KeyValueForm::Exact,
       Kind::InvalidFormat, nullptr},
      {"int out of range", enc(test::decimal_value("9223372036854775808"), KeyValueForm::Index),
       KeyValueForm::Exact, Kind::UnexpectedEnd, nullptr},
      {"decimal NaN", hex("05 FF 01 00 00 04"), KeyValueForm::Exact, Kind::InvalidFormat, nullptr},
      {"decimal too long",
       test::concat({enc(test::float_value(0.1), KeyValueForm::Index), hex("04")}),
       KeyValueForm::Exact, Kind::InvalidFormat, nullptr},
      {"lexical class", hex("05 11 01 00 00"), KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"string utf8", hex("06 FF 00"), KeyValueForm::Index, Kind::Utf8, nullptr},
      {"datetime text", test::concat({hex("08"), test::ascii("2024-13-01T00:00:00Z"), hex("00")}),
       KeyValueForm::Index, Kind::InvalidFormat, nullptr},
      {"nesting", test::concat({Key(300, 0x0A), Key(300, 0x00)}), KeyValueForm::Index, Kind::Custom,
       "Key value nesting exceeds the depth limit"},
  };
  for (const auto& c : cases) {
    auto r = decode_value_from_key(c.bytes, c.form);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().kind(), c.kind) << c.name << ": " << r.error().message();
    if (c.message) {
      EXPECT_EQ(r.error().message(), c.message) << c.name;
    }
  }
  // Whole-range int kind: 2^63 with kind Int does not fit.
  Key too_big = test::concat({enc(test::decimal_value("9223372036854775808")), hex("02")});
  EXPECT_EQ(decode_value_from_key(too_big, KeyValueForm::Exact).error().kind(),
            Kind::InvalidFormat);
}

TEST(ValueKeyCodec, DeepButAllowedNestingRoundTrips) {
  Value v = test::int_value(1);
  for (int i = 0; i < 200; ++i) v = Value(val::Array{v});
  Key key = enc(v);
  auto back = decode_value_from_key(key, KeyValueForm::Index);
  ASSERT_TRUE(back);
  EXPECT_EQ(enc(*back), key);
  Value deeper = v;
  for (int i = 0; i < 100; ++i) deeper = Value(val::Array{deeper});
  EXPECT_FALSE(encode_value_to_key(deeper, KeyValueForm::Index));
}

}  // namespace
}  // namespace mervik::key
