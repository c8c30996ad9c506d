#pragma once
// Response body encoding by body strategy: the body is replaced by its encoded bytes and the
// content-type header set to the strategy's media type. A failed encoding leaves the body and
// the headers as they were and reports only BodyEncodeFailure.

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include "engine/types/api_error.hpp"
#include "engine/types/body_strategy.hpp"
#include "engine/types/public_value.hpp"

namespace mervik::types {

// Header names to values; inserting a name replaces its value.
using HeaderMap = std::map<std::string, std::string>;
inline constexpr std::string_view kContentTypeHeader = "content-type";

// "native" keeps the structured body and only sets the header.
std::expected<void, ApiError> encode_body(PublicValue& body, HeaderMap& headers,
                                          BodyStrategy strategy);

// CBOR bytes wait for the CBOR codec: fails with UnsupportedContentType naming
// "application/cbor". `encode_body` reports that as BodyEncodeFailure.
std::expected<std::vector<std::uint8_t>, ApiError> encode_cbor_bytes(const PublicValue& value);

}  // namespace mervik::types
