#pragma once
// Plain renderings of public values for response bodies: the plain text ("NONE", "NULL", a
// string's own text, bare decimal, datetime and UUID texts, byte strings as UTF-8, every other
// value in its query-language text) and the byte form (byte strings, strings' UTF-8, arrays of
// byte values).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/types/public_value.hpp"

namespace mervik::types {

// Nothing for a byte string that is not valid UTF-8.
std::optional<std::string> to_plain_text(const PublicValue& value);

// Nothing unless the value is a byte string, a string, or an array whose every element is a
// number from 0 to 255 (integral) or a text of decimal digits, with an optional "+", naming one.
std::optional<std::vector<std::uint8_t>> to_byte_vector(const PublicValue& value);

}  // namespace mervik::types
