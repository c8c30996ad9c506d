#pragma once
// The body format of API requests and responses, numbered 0 to 6.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/types/media_type.hpp"

namespace mervik::types {

enum class BodyStrategy : std::uint8_t { Auto, Json, Cbor, Flatbuffers, Plain, Bytes, Native };

// "auto", "json", "cbor", "flatbuffers", "plain", "bytes", "native".
std::string_view body_strategy_text(BodyStrategy strategy);
std::optional<BodyStrategy> parse_body_strategy(std::string_view text);

// The response content type; "auto" answers as "json".
const MediaType& body_strategy_media_type(BodyStrategy strategy);

}  // namespace mervik::types
