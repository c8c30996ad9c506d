#pragma once
// Reading JSON text into a JsonValue that keeps every member, repeats included, in text order.
//
// The whole text must be one JSON value with nothing but white space around it; strings must be
// valid UTF-8. Nesting deeper than `kJsonMaxDepth` arrays and objects fails rather than
// recursing without bound. Errors are `JsonErrorKind::Syntax`.

#include <cstddef>
#include <string_view>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

inline constexpr std::size_t kJsonMaxDepth = 128;

JsonResult<JsonValue> parse_json(std::string_view text);

}  // namespace quoms::events
