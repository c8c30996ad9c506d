// FlatBuffers form: round trips, the wire layout against code generated from the schema file,
// the decoder's messages, and hostile buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/types/flatbuffers_decoder.hpp"
#include "engine/types/flatbuffers_encoder.hpp"
#include "engine/types/flatbuffers_verifier.hpp"
#include "engine/types/public_value_sql.hpp"
#include "flatbuffers_value_generated.h"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;
namespace w = wire;
using Bytes8 = std::vector<std::uint8_t>;

Bytes8 encode(const PublicValue& v) {
  auto bytes = encode_flatbuffers_buffer(v);
  EXPECT_TRUE(bytes.has_value());
  return bytes ? *bytes : Bytes8{};
}

Bytes8 finish(flatbuffers::FlatBufferBuilder& b, flatbuffers::Offset<w::FbValue> root) {
  b.Finish(root);
  return Bytes8(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

std::expected<PublicValue, std::string> decode(const Bytes8& bytes) {
  return read_flatbuffers_value(bytes);
}

FbVerifyErrorKind verify_error(const Bytes8& bytes, FbVerifierOptions opts = {}) {
  const auto r = verify_flatbuffers_value(bytes, opts);
  EXPECT_FALSE(r.has_value());
  return r ? FbVerifyErrorKind::RangeOutOfBounds : r.error().kind;
}

bool generated_verifier_accepts(const Bytes8& bytes) {
  flatbuffers::Verifier v(bytes.data(), bytes.size(), 512, 1'000'000);
  return w::VerifyFbValueBuffer(v);
}

std::uint16_t vtable_size(const void* table) {
  const auto* t = reinterpret_cast<const flatbuffers::Table*>(table);
  return flatbuffers::ReadScalar<std::uint16_t>(t->GetVTable());
}

std::vector<PublicValue> round_trip_values() {
  const double inf = std::numeric_limits<double>::infinity();
  return {
      PublicValue(None{}),
      PublicValue(Null{}),
      B(false),
      B(true),
      I(0),
      I(std::numeric_limits<std::int64_t>::min()),
      F(0.0),
      F(-inf),
      F(1.25),
      D("0"),
      D("-79228162514264337593543950335"),
      D("1.50"),
      S(""),
      S("h\xC3\xA9llo"),
      PublicValue(Bytes{}),
      PublicValue(Bytes({0, 1, 255})),
      PublicValue(Duration{}),
      PublicValue(Duration{std::numeric_limits<std::uint64_t>::max(), 999'999'999}),
      dt(0),
      dt(-1, 500'000'000),
      dt(59, 1'500'000'000),
      PublicValue(uuid_of("0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70")),
      geo(Point{0, 0}),
      geo(Point{-1.5, 2}),
      geo(geometry::Line{{{0, 0}, {1, 2}}}),
      geo(Polygon{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{{0.2, 0.2}, {0.4, 0.2}, {0.2, 0.2}}}}),
      geo(Polygon{{}, {}}),
      geo(geometry::MultiPoint{}),
      geo(geometry::MultiLine{{{{1, 1}}, {}}}),
      geo(geometry::MultiPolygon{{Polygon{{{1, 1}}, {}}}}),
      geo(geometry::Collection{{Point{1, 2}, geometry::Collection{}}}),
      PublicValue(Table{"person"}),
      rid("person", std::int64_t{0}),
      rid("person", std::string("a:b")),
      rid("t", uuid_of("0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70")),
      rid("t", PublicArray{I(1), arr({S("x")})}),
      rid("t", object_of({{"k", B(true)}})),
      rid("t", PublicRecordIdKeyRange{Unbounded{}, Excluded<PublicRecordIdKey>{std::int64_t{5}}}),
      rid("t", PublicRecordIdKeyRange{Included<PublicRecordIdKey>{PublicArray{I(1)}}, Unbounded{}}),
      PublicValue(File{"bucket", "/a/b.png"}),
      range(incl(I(1)), excl(I(5))),
      range(Unbounded{}, incl(S("z"))),
      range(excl(arr({})), Unbounded{}),
      regex("a/b\\d+"),
      arr({}),
      arr({I(1), S("a"), arr({PublicValue(Null{})})}),
      obj({}),
      obj({{"b", I(1)}, {"a", obj({{"", PublicValue(None{})}})}}),
      set({}),
      set({I(3), S("a"), I(1)}),
  };
}

TEST(FlatBuffersRoundTrip, EveryVariantReadsBackEqual) {
  for (const auto& v : round_trip_values()) {
    const Bytes8 bytes = encode(v);
    EXPECT_TRUE(generated_verifier_accepts(bytes)) << sql_text(v);
    auto back = decode(bytes);
    ASSERT_TRUE(back.has_value()) << sql_text(v) << ": " << back.error();
    EXPECT_TRUE(eq(*back, v)) << sql_text(v) << " came back as " << sql_text(*back);
    if (const auto* re = v.get_if<Regex>()) {
      EXPECT_EQ(back->get_if<Regex>()->pattern(), re->pattern());
    }
  }
  // Negative zero is left out like zero and reads back as positive zero.
  auto z = decode(encode(F(-0.0)));
  EXPECT_FALSE(std::signbit(std::get<double>(z->get_if<PublicNumber>()->inner)));
}

TEST(FlatBuffersLayout, MatchesTheGeneratedSchemaCode) {
  // None: an FbValue with no fields at all.
  auto none = encode(PublicValue(None{}));
  const auto* root = w::GetFbValue(none.data());
  EXPECT_EQ(root->value_type(), w::ValueType_NONE);
  EXPECT_EQ(vtable_size(root), 4);

  auto null = encode(PublicValue(Null{}));
  EXPECT_NE(w::GetFbValue(null.data())->value_as_Null(), nullptr);

  // Default scalars are left out of their member tables.
  EXPECT_EQ(vtable_size(w::GetFbValue(encode(B(false)).data())->value_as_Bool()), 4);
  EXPECT_EQ(vtable_size(w::GetFbValue(encode(I(0)).data())->value_as_Int64()), 4);
  EXPECT_EQ(vtable_size(w::GetFbValue(encode(PublicValue(Duration{})).data())->value_as_Duration()),
            4);
  EXPECT_EQ(vtable_size(w::GetFbValue(encode(dt(0)).data())->value_as_Datetime()), 4);
  auto point = encode(geo(Point{0, 0}));
  EXPECT_EQ(vtable_size(w::GetFbValue(point.data())->value_as_Geometry()->geometry_as_Point()), 4);

  // Empty texts and lists are present, empty.
  auto empty_string = encode(S(""));
  ASSERT_NE(w::GetFbValue(empty_string.data())->value_as_String()->value(), nullptr);
  auto empty_set = encode(set({}));
  const auto* set_root = w::GetFbValue(empty_set.data());
  EXPECT_EQ(set_root->value_type(), w::ValueType_Set);
  ASSERT_NE(set_root->value_as_Set()->values(), nullptr);
  EXPECT_EQ(set_root->value_as_Set()->values()->size(), 0u);

  auto before_epoch = encode(dt(-1, 500'000'000));
  const auto* d = w::GetFbValue(before_epoch.data())->value_as_Datetime();
  EXPECT_EQ(d->seconds(), -1);
  EXPECT_EQ(d->nanos(), 500'000'000u);

  auto decimal = encode(D("1.50"));
  EXPECT_EQ(w::GetFbValue(decimal.data())->value_as_Decimal()->value()->str(), "1.50");

  auto key_range = encode(
      rid("t", PublicRecordIdKeyRange{Unbounded{}, Included<PublicRecordIdKey>{std::int64_t{9}}}));
  const auto* rec = w::GetFbValue(key_range.data())->value_as_RecordId();
  EXPECT_EQ(rec->table()->str(), "t");
  ASSERT_EQ(rec->id()->id_type(), w::RecordIdKeyType_Range);
  const auto* kr = rec->id()->id_as_Range();
  EXPECT_EQ(kr->start_type(), w::RecordIdKeyBound_Unbounded);
  EXPECT_NE(kr->start_as_Unbounded(), nullptr);
  EXPECT_EQ(kr->end_type(), w::RecordIdKeyBound_Inclusive);
  EXPECT_EQ(kr->end_as_Inclusive()->id_as_Int64()->value(), 9);

  auto object = encode(obj({{"b", I(1)}, {"a", I(2)}, {"c", I(3)}}));
  const auto* items = w::GetFbValue(object.data())->value_as_Object()->items();
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ(items->Get(0)->key()->str(), "a");
  EXPECT_EQ(items->Get(2)->key()->str(), "c");
  EXPECT_EQ(items->Get(1)->value()->value_as_Int64()->value(), 1);
}

// Buffers written by generated builders, read by the decoder.
struct DecodeCase {
  std::string name;
  std::function<flatbuffers::Offset<w::FbValue>(flatbuffers::FlatBufferBuilder&)> build;
  std::string expected;  // the value's query-language text, or "error: " and the message
};

flatbuffers::Offset<w::FbValue> int_value(flatbuffers::FlatBufferBuilder& b, std::int64_t i) {
  return w::CreateFbValue(b, w::ValueType_Int64, w::CreateFbInt64(b, i).Union());
}

std::vector<DecodeCase> decode_cases() {
  using B = flatbuffers::FlatBufferBuilder;
  const auto key_value = [](B& b, w::RecordIdKeyType type, flatbuffers::Offset<void> member) {
    auto key = w::CreateFbRecordIdKey(b, type, member);
    auto record = w::CreateFbRecordId(b, b.CreateString("t"), key);
    return w::CreateFbValue(b, w::ValueType_RecordId, record.Union());
  };
  return {
      {"root without fields", [](B& b) { return w::CreateFbValue(b); }, "NONE"},
      {"string record id",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_StringRecordId,
                                 w::CreateFbStringDirect(b, "t:1").Union());
       },
       "error: Unsupported value type for Flatbuffers deserialization: StringRecordId"},
      {"value type 25",
       [](B& b) {
         return w::CreateFbValue(b, static_cast<w::ValueType>(25), w::CreateFbEmpty(b).Union());
       },
       "error: Unsupported value type for Flatbuffers deserialization: <UNKNOWN 25>"},
      {"float key",
       [&](B& b) {
         return key_value(b, w::RecordIdKeyType_Float64, w::CreateFbFloat64(b, 1).Union());
       },
       "error: Unsupported RecordIdKey type for FlatBuffers deserialization: Float64"},
      {"key without type", [&](B& b) { return key_value(b, w::RecordIdKeyType_NONE, 0); },
       "error: Unsupported RecordIdKey type for FlatBuffers deserialization: NONE"},
      {"string key without text",
       [&](B& b) { return key_value(b, w::RecordIdKeyType_String, w::CreateFbString(b).Union()); },
       "error: Missing String value"},
      {"record id without table",
       [](B& b) {
         auto key =
             w::CreateFbRecordIdKey(b, w::RecordIdKeyType_Int64, w::CreateFbInt64(b, 1).Union());
         return w::CreateFbValue(b, w::ValueType_RecordId, w::CreateFbRecordId(b, 0, key).Union());
       },
       "error: Missing table in RecordId"},
      {"record id without key",
       [](B& b) {
         auto record = w::CreateFbRecordId(b, b.CreateString("t"));
         return w::CreateFbValue(b, w::ValueType_RecordId, record.Union());
       },
       "error: Missing id in RecordId"},
      {"decimal keeps its scale",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Decimal,
                                 w::CreateFbDecimalDirect(b, "1.50").Union());
       },
       "1.50dec"},
      {"decimal that does not parse",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Decimal,
                                 w::CreateFbDecimalDirect(b, "abc").Union());
       },
       "error: Failed to parse decimal"},
      {"decimal without text",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Decimal, w::CreateFbDecimal(b).Union());
       },
       "error: Missing decimal string"},
      {"string without text",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_String, w::CreateFbString(b).Union()); },
       "error: Missing string value"},
      {"table without text",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Table, w::CreateFbString(b).Union()); },
       "error: Missing table value"},
      {"bytes without vector",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Bytes, w::CreateFbBytes(b).Union()); },
       "error: Missing value in Bytes"},
      {"duration carries nanoseconds",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Duration,
                                 w::CreateFbDuration(b, 5, 2'500'000'000u).Union());
       },
       "7s500ms"},
      {"duration carry overflows",
       [](B& b) {
         return w::CreateFbValue(
             b, w::ValueType_Duration,
             w::CreateFbDuration(b, std::numeric_limits<std::uint64_t>::max(), 1'000'000'000u)
                 .Union());
       },
       "error: Invalid duration: nanoseconds carry past the largest seconds value"},
      {"leap second on second 0",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Datetime,
                                 w::CreateFbDatetime(b, 0, 1'500'000'000u).Union());
       },
       "error: Invalid timestamp format"},
      {"leap second on second 59",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Datetime,
                                 w::CreateFbDatetime(b, 59, 1'500'000'000u).Union());
       },
       "d'1970-01-01T00:00:60.500Z'"},
      {"datetime out of range",
       [](B& b) {
         return w::CreateFbValue(
             b, w::ValueType_Datetime,
             w::CreateFbDatetime(b, std::numeric_limits<std::int64_t>::min(), 0).Union());
       },
       "error: Invalid timestamp format"},
      {"uuid of 15 bytes",
       [](B& b) {
         std::vector<std::uint8_t> u(15, 1);
         return w::CreateFbValue(b, w::ValueType_Uuid, w::CreateFbUuidDirect(b, &u).Union());
       },
       "error: Invalid UUID format"},
      {"uuid without bytes",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Uuid, w::CreateFbUuid(b).Union()); },
       "error: Missing bytes in Uuid"},
      {"regex with escaped slash",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Regex,
                                 w::CreateFbStringDirect(b, "a\\/b").Union());
       },
       "/a\\/b/"},
      {"regex that does not compile",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_Regex, w::CreateFbStringDirect(b, "a(").Union());
       },
       "error: missing ): a("},
      {"object with a repeated key",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbObjectEntry>> entries = {
             w::CreateFbObjectEntryDirect(b, "a", int_value(b, 1)),
             w::CreateFbObjectEntryDirect(b, "a", int_value(b, 2))};
         return w::CreateFbValue(b, w::ValueType_Object,
                                 w::CreateFbObjectDirect(b, &entries).Union());
       },
       "{ a: 2 }"},
      {"object entry without key",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbObjectEntry>> entries = {
             w::CreateFbObjectEntry(b, 0, int_value(b, 1))};
         return w::CreateFbValue(b, w::ValueType_Object,
                                 w::CreateFbObjectDirect(b, &entries).Union());
       },
       "error: Missing key in Object entry"},
      {"object entry without value",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbObjectEntry>> entries = {
             w::CreateFbObjectEntryDirect(b, "a")};
         return w::CreateFbValue(b, w::ValueType_Object,
                                 w::CreateFbObjectDirect(b, &entries).Union());
       },
       "error: Missing value in Object entry"},
      {"object without items",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Object, w::CreateFbObject(b).Union()); },
       "error: Missing items in Object"},
      {"array without values",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Array, w::CreateFbArray(b).Union()); },
       "error: Values is not set"},
      {"set keeps the first of equal values",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbValue>> values = {
             int_value(b, 2), int_value(b, 1),
             w::CreateFbValue(b, w::ValueType_Float64, w::CreateFbFloat64(b, 1.0).Union())};
         return w::CreateFbValue(b, w::ValueType_Set, w::CreateFbArrayDirect(b, &values).Union());
       },
       "{1, 2}"},
      {"array element error stops the array",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbValue>> values = {
             int_value(b, 1),
             w::CreateFbValue(b, w::ValueType_Table, w::CreateFbString(b).Union())};
         return w::CreateFbValue(b, w::ValueType_Array, w::CreateFbArrayDirect(b, &values).Union());
       },
       "error: Missing table value"},
      {"range without start type",
       [](B& b) { return w::CreateFbValue(b, w::ValueType_Range, w::CreateFbRange(b).Union()); },
       "error: Invalid start type in Range"},
      {"range with end type 7",
       [](B& b) {
         auto r = w::CreateFbRange(b, w::ValueBound_Unbounded, w::CreateFbEmpty(b).Union(),
                                   static_cast<w::ValueBound>(7), w::CreateFbEmpty(b).Union());
         return w::CreateFbValue(b, w::ValueType_Range, r.Union());
       },
       "error: Invalid end type in Range"},
      {"key range without end",
       [&](B& b) {
         auto r = w::CreateFbRecordIdKeyRange(b, w::RecordIdKeyBound_Unbounded,
                                              w::CreateFbEmpty(b).Union());
         return key_value(b, w::RecordIdKeyType_Range, r.Union());
       },
       "error: Invalid end type in IdRange"},
      {"file without key",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_File, w::CreateFbFileDirect(b, "bucket").Union());
       },
       "error: Missing key in File"},
      {"file without bucket",
       [](B& b) {
         return w::CreateFbValue(b, w::ValueType_File,
                                 w::CreateFbFileDirect(b, nullptr, "/k").Union());
       },
       "error: Missing bucket in File"},
      {"polygon rings are closed",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbPoint>> pts = {
             w::CreateFbPoint(b, 0, 0), w::CreateFbPoint(b, 1, 0), w::CreateFbPoint(b, 1, 1)};
         auto ring = w::CreateFbLineStringDirect(b, &pts);
         auto poly = w::CreateFbPolygon(b, ring);
         auto g = w::CreateFbGeometry(b, w::GeometryType_Polygon, poly.Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "{ type: 'Polygon', coordinates: [[[0f, 0f], [1f, 0f], [1f, 1f], [0f, 0f]]] }"},
      {"polygon without exterior",
       [](B& b) {
         auto g = w::CreateFbGeometry(b, w::GeometryType_Polygon, w::CreateFbPolygon(b).Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "error: Missing exterior in Polygon"},
      {"line without points",
       [](B& b) {
         auto g =
             w::CreateFbGeometry(b, w::GeometryType_LineString, w::CreateFbLineString(b).Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "error: Points is not set"},
      {"multipolygon without polygons",
       [](B& b) {
         auto g = w::CreateFbGeometry(b, w::GeometryType_MultiPolygon,
                                      w::CreateFbMultiPolygon(b).Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "error: Polygons is not set"},
      {"collection member of geometry type 9",
       [](B& b) {
         std::vector<flatbuffers::Offset<w::FbGeometry>> members = {
             w::CreateFbGeometry(b, static_cast<w::GeometryType>(9), w::CreateFbEmpty(b).Union())};
         auto c = w::CreateFbGeometryCollectionDirect(b, &members);
         auto g = w::CreateFbGeometry(b, w::GeometryType_Collection, c.Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "error: Unsupported geometry type for FlatBuffers deserialization: <UNKNOWN 9>"},
      {"point without coordinates",
       [](B& b) {
         auto g = w::CreateFbGeometry(b, w::GeometryType_Point, w::CreateFbEmpty(b).Union());
         return w::CreateFbValue(b, w::ValueType_Geometry, g.Union());
       },
       "(0f, 0f)"},
  };
}

TEST(FlatBuffersDecode, MessagesAndEdgeCases) {
  for (const auto& c : decode_cases()) {
    flatbuffers::FlatBufferBuilder b;
    const Bytes8 bytes = finish(b, c.build(b));
    auto v = decode(bytes);
    const std::string got = v ? sql_text(*v) : "error: " + v.error();
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(FlatBuffersDecode, DecimalFailureCarriesTheLibraryCause) {
  flatbuffers::FlatBufferBuilder b;
  const Bytes8 bytes = finish(
      b, w::CreateFbValue(b, w::ValueType_Decimal, w::CreateFbDecimalDirect(b, "1.2.3").Union()));
  const auto root = verify_flatbuffers_value(bytes, body_verifier_options(bytes.size()));
  ASSERT_TRUE(root.has_value());
  const auto v = decode_flatbuffers_value(bytes, *root);
  ASSERT_FALSE(v.has_value());
  EXPECT_EQ(v.error().message, "Failed to parse decimal");
  EXPECT_TRUE(v.error().cause.has_value());
}

// --- hostile buffers ------------------------------------------------------------------------

Bytes8 nested_arrays(int levels, bool null_leaf) {
  flatbuffers::FlatBufferBuilder b;
  auto v = null_leaf ? w::CreateFbValue(b, w::ValueType_Null, w::CreateFbEmpty(b).Union())
                     : w::CreateFbValue(b);
  for (int i = 0; i < levels; ++i) {
    auto a = w::CreateFbArray(b, b.CreateVector(&v, 1));
    v = w::CreateFbValue(b, w::ValueType_Array, a.Union());
  }
  return finish(b, v);
}

std::size_t find(const Bytes8& haystack, const Bytes8& needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  EXPECT_NE(it, haystack.end());
  return static_cast<std::size_t>(it - haystack.begin());
}

TEST(FlatBuffersHostile, DepthLimitIs512Tables) {
  // 255 arrays around a Null: 2 * 255 + 2 = 512 tables on one path.
  auto ok = decode(nested_arrays(255, true));
  ASSERT_TRUE(ok.has_value()) << ok.error();
  EXPECT_EQ(verify_error(nested_arrays(256, false)), FbVerifyErrorKind::DepthLimitReached);
  EXPECT_FALSE(decode(nested_arrays(5000, false)).has_value());
}

TEST(FlatBuffersHostile, SharedSubtreesHitTheTableLimit) {
  flatbuffers::FlatBufferBuilder b;
  auto cur = int_value(b, 1);
  for (int level = 0; level < 6; ++level) {
    std::vector<flatbuffers::Offset<w::FbValue>> same(64, cur);
    cur = w::CreateFbValue(b, w::ValueType_Array, w::CreateFbArrayDirect(b, &same).Union());
  }
  const Bytes8 bytes = finish(b, cur);
  // 64^6 tables reachable from a buffer of a few kilobytes.
  EXPECT_LT(bytes.size(), 8192u);
  EXPECT_EQ(verify_error(bytes, body_verifier_options(bytes.size())),
            FbVerifyErrorKind::TooManyTables);
  FbVerifierOptions small_size;
  small_size.max_apparent_size = 4096;
  EXPECT_EQ(verify_error(bytes, small_size), FbVerifyErrorKind::ApparentSizeTooLarge);
}

TEST(FlatBuffersHostile, StructuralFaults) {
  EXPECT_EQ(verify_error({1, 2, 3}), FbVerifyErrorKind::RangeOutOfBounds);
  EXPECT_EQ(verify_error({}), FbVerifyErrorKind::RangeOutOfBounds);
  EXPECT_EQ(verify_error({0xF0, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}),
            FbVerifyErrorKind::RangeOutOfBounds);

  // A vector whose count runs past the buffer.
  Bytes8 bytes = encode(PublicValue(Bytes(Bytes8(7, 0xAB))));
  std::size_t at = find(bytes, {7, 0, 0, 0, 0xAB});
  bytes[at + 3] = 0x7F;
  EXPECT_EQ(verify_error(bytes), FbVerifyErrorKind::RangeOutOfBounds);

  // A string without its zero byte, and one that is not UTF-8.
  bytes = encode(S("hello"));
  at = find(bytes, {'h', 'e', 'l', 'l', 'o', 0});
  Bytes8 unterminated = bytes;
  unterminated[at + 5] = 'x';
  EXPECT_EQ(verify_error(unterminated), FbVerifyErrorKind::MissingNullTerminator);
  Bytes8 not_utf8 = bytes;
  not_utf8[at + 1] = 0xFF;
  EXPECT_EQ(verify_error(not_utf8), FbVerifyErrorKind::Utf8Error);
}

TEST(FlatBuffersHostile, UnionsMustBeConsistent) {
  {  // A type without a member.
    flatbuffers::FlatBufferBuilder b;
    const auto bytes = finish(b, w::CreateFbValue(b, w::ValueType_Int64, 0));
    const auto r = verify_flatbuffers_value(bytes, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, FbVerifyErrorKind::InconsistentUnion);
    EXPECT_EQ(r.error().detail, "value_type and value");
  }
  {  // A member without a type, deeper down.
    flatbuffers::FlatBufferBuilder b;
    auto g = w::CreateFbGeometry(b, w::GeometryType_NONE, w::CreateFbPoint(b, 1, 2).Union());
    const auto bytes = finish(b, w::CreateFbValue(b, w::ValueType_Geometry, g.Union()));
    const auto r = verify_flatbuffers_value(bytes, {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().detail, "geometry_type and geometry");
    EXPECT_FALSE(r.error().trace.empty());
  }
  {  // Type 0 written out with a member: accepted, read as NONE.
    flatbuffers::FlatBufferBuilder b;
    b.ForceDefaults(true);
    const auto bytes =
        finish(b, w::CreateFbValue(b, w::ValueType_NONE, w::CreateFbEmpty(b).Union()));
    auto v = decode(bytes);
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_TRUE(v->is<None>());
  }
  {  // An unknown type with a member passes verification; the reader rejects it.
    flatbuffers::FlatBufferBuilder b;
    const auto bytes =
        finish(b, w::CreateFbValue(b, static_cast<w::ValueType>(200), w::CreateFbEmpty(b).Union()));
    EXPECT_TRUE(verify_flatbuffers_value(bytes, {}).has_value());
    EXPECT_EQ(decode(bytes).error(),
              "Unsupported value type for Flatbuffers deserialization: <UNKNOWN 200>");
  }
}

TEST(FlatBuffersHostile, UnalignedDouble) {
  // Root FbValue {value_type: Float64, value: -> FbFloat64 {value}} laid out by hand.
  const auto build = [](std::uint16_t double_field_offset) {
    Bytes8 b(48, 0);
    const auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    put32(0, 12);                                                 // root table at 12
    put16(4, 8), put16(6, 12), put16(8, 4), put16(10, 8);         // FbValue vtable
    put32(12, 8);                                                 // vtable at 12 - 8
    b[16] = 4;                                                    // value_type Float64
    put32(20, 12);                                                // member at 20 + 12
    put16(24, 6), put16(26, 16), put16(28, double_field_offset);  // FbFloat64 vtable
    put32(32, 8);                                                 // vtable at 32 - 8
    const double v = 2.5;
    std::memcpy(&b[32 + double_field_offset], &v, 8);
    return b;
  };
  auto aligned = decode(build(8));
  ASSERT_TRUE(aligned.has_value()) << aligned.error();
  EXPECT_EQ(sql_text(*aligned), "2.5f");
  const auto r = verify_flatbuffers_value(build(4), {});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, FbVerifyErrorKind::Unaligned);
  EXPECT_EQ(r.error().detail, "f64");
}

TEST(FlatBuffersHostile, TruncatedAndMutatedBuffersNeverCrash) {
  const PublicValue rich =
      arr({obj({{"a", range(incl(I(1)), excl(F(2.5)))}, {"b", S("text")}}),
           rid("t",
               PublicRecordIdKeyRange{Included<PublicRecordIdKey>{PublicArray{I(1)}}, Unbounded{}}),
           geo(geometry::Collection{{Polygon{{{0, 0}, {1, 1}}, {{{2, 2}}}}}}),
           set({D("1.5"), dt(100, 5)}), PublicValue(File{"b", "/k"}), regex("x+"),
           PublicValue(Bytes({1, 2}))});
  const Bytes8 bytes = encode(rich);
  const auto whole = decode(bytes);
  ASSERT_TRUE(whole.has_value());
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    auto v = decode(Bytes8(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len)));
    if (v) {
      EXPECT_TRUE(eq(*v, *whole));  // only trailing padding was cut
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (std::uint8_t x :
         {std::uint8_t{0}, std::uint8_t{0xFF}, std::uint8_t{0x80},
          static_cast<std::uint8_t>(bytes[i] ^ 1), static_cast<std::uint8_t>(bytes[i] + 4)}) {
      Bytes8 mutated = bytes;
      mutated[i] = x;
      static_cast<void>(decode(mutated));
    }
  }
}

TEST(FlatBuffersEncode, LimitsAreErrors) {
  FbEncodeLimits small;
  small.max_buffer_size = 1000;
  const auto big = encode_flatbuffers_buffer(S(std::string(2000, 'x')), small);
  ASSERT_FALSE(big.has_value());
  EXPECT_EQ(big.error().message, "cannot grow buffer beyond 2 gigabytes");
  const auto many = encode_flatbuffers_buffer(PublicValue(PublicArray(200, I(1))), small);
  EXPECT_FALSE(many.has_value());

  PublicValue deep = I(1);
  for (int i = 0; i < 600; ++i) deep = wrap(std::move(deep));
  EXPECT_FALSE(encode_flatbuffers_buffer(deep).has_value());
}

}  // namespace
}  // namespace mervik::types
