#pragma once
// The compact JSON text form: no white space between tokens, members in the order the tree
// holds them. Writing never fails: a string that is not valid UTF-8 has each bad byte replaced
// by U+FFFD, and a non-finite float is written as null.

#include <string>
#include <string_view>

#include "events/json_value.hpp"

namespace quoms::events {

std::string to_json_text(const JsonValue& value);
void append_json_text(const JsonValue& value, std::string& out);

// A JSON string literal, quotes included.
std::string json_string_text(std::string_view text);
void append_json_string(std::string_view text, std::string& out);

// The shortest text that reads back as the same double, always with a fraction or exponent so
// that it reads back as a float ("1.0", "1.5", "1e+300").
std::string float_text(double d);

}  // namespace quoms::events
