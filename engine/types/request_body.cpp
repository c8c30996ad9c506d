#include "engine/types/request_body.hpp"

#include "engine/types/flatbuffers_decoder.hpp"
#include "engine/val/utf8.hpp"

namespace mervik::types {
namespace {

std::expected<void, ApiError> precheck(const std::optional<MediaType>& content_type,
                                       const PublicValue& body, const MediaType& expected,
                                       bool check) {
  if (check) {
    if (auto ok = check_content_type(content_type, expected); !ok) return ok;
  }
  if (!body.is<Bytes>()) return std::unexpected(ApiError{ApiErrorKind::RequestBodyNotBinary, {}});
  return {};
}

}  // namespace

std::expected<void, ApiError> check_content_type(const std::optional<MediaType>& content_type,
                                                 const MediaType& expected) {
  if (content_type && *content_type == expected) return {};
  return std::unexpected(ApiError{ApiErrorKind::InvalidContentType, media_type_text(expected)});
}

std::expected<void, ApiError> decode_cbor_body(const std::optional<MediaType>& content_type,
                                               PublicValue& body, std::uint32_t nesting_limit,
                                               bool check) {
  static_cast<void>(nesting_limit);
  if (auto ok = precheck(content_type, body, MediaType::cbor(), check); !ok) return ok;
  // The CBOR codec is not built yet: say so rather than pretend to decode.
  return std::unexpected(
      ApiError{ApiErrorKind::UnsupportedContentType, media_type_text(MediaType::cbor())});
}

std::expected<void, ApiError> decode_flatbuffers_body(const std::optional<MediaType>& content_type,
                                                      PublicValue& body, bool check) {
  if (auto ok = precheck(content_type, body, MediaType::flatbuffers(), check); !ok) return ok;
  auto decoded = read_flatbuffers_value(std::get<Bytes>(body.inner).data());
  if (!decoded) return std::unexpected(ApiError{ApiErrorKind::BodyDecodeFailure, {}});
  body = std::move(*decoded);
  return {};
}

std::expected<void, ApiError> decode_text_body(const std::optional<MediaType>& content_type,
                                               PublicValue& body, bool check) {
  if (auto ok = precheck(content_type, body, MediaType::plain(), check); !ok) return ok;
  body = PublicValue(val::utf8_lossy(std::get<Bytes>(body.inner).data()));
  return {};
}

}  // namespace mervik::types
