#pragma once
// Request body decoders of user-defined API endpoints, by media type. Each works in place on
// the request's body: a raw body arrives as a Bytes value and is replaced by the decoded value
// on success; on failure the body is left untouched. With `check` set (the endpoint asked for
// the strategy explicitly) the request's Content-Type must equal the decoder's media type.

#include <cstdint>
#include <expected>
#include <optional>

#include "engine/types/api_error.hpp"
#include "engine/types/media_type.hpp"
#include "engine/types/public_value.hpp"

namespace mervik::types {

// InvalidContentType (naming the expected type) when the request has no Content-Type or a
// different one.
std::expected<void, ApiError> check_content_type(const std::optional<MediaType>& content_type,
                                                 const MediaType& expected);

// CBOR bodies wait for the CBOR codec: after the checks they fail with UnsupportedContentType
// naming "application/cbor".
std::expected<void, ApiError> decode_cbor_body(const std::optional<MediaType>& content_type,
                                               PublicValue& body, std::uint32_t nesting_limit,
                                               bool check);

// Verifies (depth 512, tables = body length, 2^31 bytes visited) and decodes a FlatBuffers
// value; any failure is BodyDecodeFailure.
std::expected<void, ApiError> decode_flatbuffers_body(const std::optional<MediaType>& content_type,
                                                      PublicValue& body, bool check);

// The bytes as UTF-8 text, invalid sequences replaced by U+FFFD.
std::expected<void, ApiError> decode_text_body(const std::optional<MediaType>& content_type,
                                               PublicValue& body, bool check);

}  // namespace mervik::types
