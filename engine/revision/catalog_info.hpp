#pragma once
// Structured forms of definition parts, as INFO shows them (objects of engine values).

#include "engine/revision/catalog_parts.hpp"
#include "engine/revision/field_definition.hpp"
#include "engine/revision/function_definition.hpp"
#include "engine/val/value.hpp"

namespace mervik::revision {

// NONE false, FULL true, a WHERE condition its query text.
val::Value permission_info(const Permission& p);
// "select", "create", "update", "delete".
val::Value permissions_info(const Permissions& p);
// "expiry" (a duration), "original" (INCLUDE ORIGINAL).
val::Value changefeed_info(const ChangeFeed& cf);
// "on_delete": the strategy as query text.
val::Value reference_info(const Reference& r);
// "type" first ("mervikism" or "zori"), then the variant's fields.
val::Value module_executable_info(const ModuleExecutable& e);

}  // namespace mervik::revision
