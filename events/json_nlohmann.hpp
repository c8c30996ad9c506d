#pragma once
// Conversions between JsonValue and nlohmann::json.
//
// nlohmann::json (with its sorted std::map objects) is the value form of the contents: objects
// list their members by name in byte order. It also holds opaque JSON kept unchanged (the extra
// members of catch-all cases, media information ...).

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

// A repeated member name keeps its last value.
nlohmann::json to_nlohmann(const JsonValue& value);
// Objects come out sorted by name. For values this system built or read itself.
JsonValue from_nlohmann(const nlohmann::json& value);
// The same for values from outside (UI arguments): nesting deeper than `kJsonMaxDepth` fails
// with "recursion limit exceeded" instead of recursing without bound.
JsonResult<JsonValue> from_nlohmann_bounded(const nlohmann::json& value);

}  // namespace quoms::events
