// API bodies by media type: request decoders with their Content-Type checks, response encoding
// by body strategy.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/types/body_strategy.hpp"
#include "engine/types/flatbuffers_encoder.hpp"
#include "engine/types/public_value_sql.hpp"
#include "engine/types/request_body.hpp"
#include "engine/types/response_body.hpp"
#include "values.hpp"

namespace mervik::types {
namespace {

using namespace test;

PublicValue raw(std::vector<std::uint8_t> bytes) {
  return PublicValue(Bytes(std::move(bytes)));
}
std::optional<MediaType> ct(std::string_view text) {
  return MediaType::parse(text);
}

std::string text_of(const PublicValue& body) {
  const auto& data = std::get<Bytes>(body.inner).data();
  return std::string(data.begin(), data.end());
}

TEST(MediaTypes, ParseNormaliseCompare) {
  EXPECT_EQ(*ct("Application/JSON"), MediaType::json());
  EXPECT_EQ(ct(" text/plain ;charset=UTF-8")->text(), "text/plain; charset=utf-8");
  EXPECT_EQ(ct("text/plain; charset=utf-8")->essence(), "text/plain");
  EXPECT_FALSE(*ct("text/plain; charset=utf-8") == MediaType::plain());
  EXPECT_EQ(media_type_text(MediaType::flatbuffers()), "application/vnd.rudiride.flatbuffers");
  for (std::string_view bad : {"", "json", "a/", "/b", "a/b; x", "a b/c", "a/b; q=\"\""}) {
    EXPECT_FALSE(MediaType::parse(bad).has_value()) << bad;
  }
}

TEST(BodyStrategies, TextsNumbersAndMediaTypes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"auto", "application/json"},
      {"json", "application/json"},
      {"cbor", "application/cbor"},
      {"flatbuffers", "application/vnd.rudiride.flatbuffers"},
      {"plain", "text/plain"},
      {"bytes", "application/octet-stream"},
      {"native", "application/vnd.rudiride.native"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto s = parse_body_strategy(cases[i].first);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(static_cast<std::size_t>(*s), i);
    EXPECT_EQ(body_strategy_text(*s), cases[i].first);
    EXPECT_EQ(body_strategy_media_type(*s).text(), cases[i].second);
  }
  EXPECT_FALSE(parse_body_strategy("JSON").has_value());
}

TEST(RequestBodies, ContentTypeAndBinaryChecks) {
  PublicValue body = raw({1, 2, 3});
  auto r = decode_flatbuffers_body(ct("application/json"), body, true);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(),
            "Expected Content-Type to be application/vnd.rudiride.flatbuffers");
  EXPECT_EQ(text_of(body), "\x01\x02\x03");

  r = decode_cbor_body(std::nullopt, body, 32, true);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Expected Content-Type to be application/cbor");

  r = decode_text_body(std::nullopt, body, true);
  EXPECT_EQ(r.error().message(), "Expected Content-Type to be text/plain");

  PublicValue decoded = S("already");
  for (auto* decode :
       {+[](PublicValue& b) { return decode_flatbuffers_body(std::nullopt, b, false); },
        +[](PublicValue& b) { return decode_text_body(std::nullopt, b, false); },
        +[](PublicValue& b) { return decode_cbor_body(std::nullopt, b, 32, false); }}) {
    r = decode(decoded);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "Request body must be binary data");
    EXPECT_TRUE(eq(decoded, S("already")));
  }
}

TEST(RequestBodies, FlatBuffers) {
  PublicValue body = raw({1, 2, 3});
  auto r = decode_flatbuffers_body(ct("application/vnd.rudiride.flatbuffers"), body, true);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Failed to decode the request body");
  EXPECT_TRUE(body.is<Bytes>());

  const PublicValue value = obj({{"n", I(1)}, {"s", set({S("a")})}});
  body = raw(*encode_flatbuffers_buffer(value));
  ASSERT_TRUE(decode_flatbuffers_body(ct("Application/Vnd.Rudiride.Flatbuffers"), body, true));
  EXPECT_TRUE(eq(body, value));

  // Without the check flag any Content-Type is taken.
  PublicValue zeros = raw({0, 0, 0, 0});
  EXPECT_EQ(decode_flatbuffers_body(ct("text/html"), zeros, false).error().kind,
            ApiErrorKind::BodyDecodeFailure);
}

TEST(RequestBodies, PlainTextReplacesInvalidSequences) {
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {{0x61, 0xFF, 0x62},
       "a\xEF\xBF\xBD"
       "b"},
      {{0xE2, 0x82, 0x61},
       "\xEF\xBF\xBD"
       "a"},  // a truncated sequence is one replacement
      {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: one per byte
      {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"},
      {{}, ""},
  };
  for (const auto& [in, out] : cases) {
    PublicValue body = raw(in);
    ASSERT_TRUE(decode_text_body(ct("text/plain"), body, true));
    EXPECT_EQ(*body.get_if<std::string>(), out);
  }
}

TEST(RequestBodies, CborWaitsForItsCodec) {
  PublicValue body = raw({0xA0});
  const auto r = decode_cbor_body(ct("application/cbor"), body, 32, true);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message(), "Unsupported Content-Type: application/cbor");
  EXPECT_TRUE(body.is<Bytes>());
  EXPECT_EQ(encode_cbor_bytes(I(1)).error().kind, ApiErrorKind::UnsupportedContentType);
}

TEST(ResponseBodies, EncodedByStrategy) {
  struct Case {
    PublicValue body;
    BodyStrategy strategy;
    std::string bytes;  // expected body bytes
    std::string content_type;
  };
  const Case cases[] = {
      {obj({{"b", I(2)}, {"a", S("x")}}), BodyStrategy::Json, R"({"a":"x","b":2})",
       "application/json"},
      {I(12), BodyStrategy::Auto, "12", "application/json"},
      {I(12), BodyStrategy::Plain, "12", "text/plain"},
      {S("it's"), BodyStrategy::Plain, "it's", "text/plain"},
      {PublicValue(None{}), BodyStrategy::Plain, "NONE", "text/plain"},
      {D("1.50"), BodyStrategy::Plain, "1.50", "text/plain"},
      {dt(0), BodyStrategy::Plain, "1970-01-01T00:00:00Z", "text/plain"},
      {arr({S("a"), F(1.5)}), BodyStrategy::Plain, "['a', 1.5f]", "text/plain"},
      {raw({'h', 'i'}), BodyStrategy::Plain, "hi", "text/plain"},
      {S("abc"), BodyStrategy::Bytes, "abc", "application/octet-stream"},
      {arr({I(104), S("+105"), F(33.0)}), BodyStrategy::Bytes, "hi!", "application/octet-stream"},
      {raw({1, 2}), BodyStrategy::Bytes, "\x01\x02", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    PublicValue body = c.body;
    HeaderMap headers{{"content-type", "text/html"}, {"x-other", "1"}};
    ASSERT_TRUE(encode_body(body, headers, c.strategy)) << sql_text(c.body);
    EXPECT_EQ(text_of(body), c.bytes);
    EXPECT_EQ(headers.at("content-type"), c.content_type);
    EXPECT_EQ(headers.size(), 2u);
  }
}

TEST(ResponseBodies, FailuresLeaveTheResponseAsItWas) {
  const std::pair<PublicValue, BodyStrategy> cases[] = {
      {regex("a"), BodyStrategy::Cbor},         {obj({}), BodyStrategy::Bytes},
      {arr({I(256)}), BodyStrategy::Bytes},     {arr({S("-1")}), BodyStrategy::Bytes},
      {raw({0x61, 0xFF}), BodyStrategy::Plain},
  };
  for (const auto& [value, strategy] : cases) {
    PublicValue body = value;
    HeaderMap headers;
    const auto r = encode_body(body, headers, strategy);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "Failed to encode the response body");
    EXPECT_TRUE(eq(body, value));
    EXPECT_TRUE(headers.empty());
  }
}

TEST(ResponseBodies, FlatBuffersAndNative) {
  PublicValue body{None{}};
  HeaderMap headers;
  ASSERT_TRUE(encode_body(body, headers, BodyStrategy::Flatbuffers));
  EXPECT_EQ(headers["content-type"], "application/vnd.rudiride.flatbuffers");
  // The root FbValue has no fields: its vtable is 4 bytes long.
  const auto& data = std::get<Bytes>(body.inner).data();
  auto root = data[0] | (data[1] << 8);
  std::int32_t soffset;
  std::memcpy(&soffset, &data[root], 4);
  EXPECT_EQ(data[root - soffset], 4);

  PublicValue structured = obj({{"a", I(1)}});
  headers.clear();
  ASSERT_TRUE(encode_body(structured, headers, BodyStrategy::Native));
  EXPECT_TRUE(structured.is<PublicObject>());
  EXPECT_EQ(headers["content-type"], "application/vnd.rudiride.native");
}

}  // namespace
}  // namespace mervik::types
