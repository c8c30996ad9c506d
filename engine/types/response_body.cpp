#include "engine/types/response_body.hpp"

#include "engine/types/flatbuffers_encoder.hpp"
#include "engine/types/plain_text.hpp"
#include "engine/types/public_value_json.hpp"

namespace mervik::types {

std::expected<std::vector<std::uint8_t>, ApiError> encode_cbor_bytes(const PublicValue& value) {
  static_cast<void>(value);
  // The CBOR codec is not built yet: say so rather than pretend to encode.
  return std::unexpected(
      ApiError{ApiErrorKind::UnsupportedContentType, media_type_text(MediaType::cbor())});
}

std::expected<void, ApiError> encode_body(PublicValue& body, HeaderMap& headers,
                                          BodyStrategy strategy) {
  const auto failed = [] { return std::unexpected(ApiError{ApiErrorKind::BodyEncodeFailure, {}}); };
  std::optional<std::vector<std::uint8_t>> encoded;
  switch (strategy) {
    case BodyStrategy::Auto:
    case BodyStrategy::Json:
      encoded = encode_json_bytes(body);
      break;
    case BodyStrategy::Cbor: {
      auto bytes = encode_cbor_bytes(body);
      if (!bytes) return failed();
      encoded = std::move(*bytes);
      break;
    }
    case BodyStrategy::Flatbuffers: {
      auto bytes = encode_flatbuffers_buffer(body);
      if (!bytes) return failed();
      encoded = std::move(*bytes);
      break;
    }
    case BodyStrategy::Plain: {
      auto text = to_plain_text(body);
      if (!text) return failed();
      encoded = std::vector<std::uint8_t>(text->begin(), text->end());
      break;
    }
    case BodyStrategy::Bytes: {
      encoded = to_byte_vector(body);
      if (!encoded) return failed();
      break;
    }
    case BodyStrategy::Native:
      break;
  }
  if (encoded) body = PublicValue(Bytes(std::move(*encoded)));
  headers.insert_or_assign(std::string(kContentTypeHeader),
                           media_type_text(body_strategy_media_type(strategy)));
  return {};
}

}  // namespace mervik::types
