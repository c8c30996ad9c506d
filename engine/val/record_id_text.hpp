#pragma once
// Reading a text as a record id in its simple forms: a table (letters, digits and "_" with at
// least one letter, or between backticks or ⟨ ⟩), ":", then a key: a signed 64-bit integer, a
// word of letters, digits and "_" with at least one letter or "_", a text between backticks or
// ⟨ ⟩ (with the backslash escapes the query text writes), or a UUID written u'…' or u"…".
//
// Keys written as arrays, objects, ranges or generator calls need the query-language parser and
// are not read here: such texts give nothing, as any text that is no record id.

#include <optional>
#include <string_view>

#include "engine/val/value.hpp"

namespace mervik::val {

std::optional<RecordId> parse_record_id_text(std::string_view text);

}  // namespace mervik::val
