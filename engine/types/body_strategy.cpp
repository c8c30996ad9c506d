#include "engine/types/body_strategy.hpp"

#include <array>

namespace mervik::types {
namespace {

constexpr std::array<std::string_view, 7> kTexts = {"auto",  "json",  "cbor",  "flatbuffers",
                                                    "plain", "bytes", "native"};

}  // namespace

std::string_view body_strategy_text(BodyStrategy strategy) {
  return kTexts[static_cast<std::size_t>(strategy)];
}

std::optional<BodyStrategy> parse_body_strategy(std::string_view text) {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (kTexts[i] == text) return static_cast<BodyStrategy>(i);
  }
  return std::nullopt;
}

const MediaType& body_strategy_media_type(BodyStrategy strategy) {
  switch (strategy) {
    case BodyStrategy::Auto:
    case BodyStrategy::Json:
      return MediaType::json();
    case BodyStrategy::Cbor:
      return MediaType::cbor();
    case BodyStrategy::Flatbuffers:
      return MediaType::flatbuffers();
    case BodyStrategy::Plain:
      return MediaType::plain();
    case BodyStrategy::Bytes:
      return MediaType::octet_stream();
    case BodyStrategy::Native:
      return MediaType::native();
  }
  return MediaType::json();
}

}  // namespace mervik::types
