#pragma once
// The quoting and escaping writers of query-language text. Each appends to `out` and never fails.
//
// Escapes inside any quotes: U+0000 "\0", U+0008 "\u{8}", tab "\t", newline "\n", form feed "\f",
// carriage return "\r", backslash "\\" and the quote character in use preceded by a backslash;
// every other character is written as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace mervik::val {

// Between single quotes, or double quotes when the text holds a single quote.
void write_quoted_string(std::string_view text, std::string& out);
// Bare when not empty, not starting with an ASCII digit, only ASCII letters, digits and "_", and
// not exactly "NaN" or "Infinity"; otherwise between double quotes.
void write_escaped_object_key(std::string_view key, std::string& out);
// Bare when not empty, only ASCII letters, digits and "_", at least one letter, and not exactly
// "NaN" or "Infinity"; otherwise between backticks. For record-id tables and string keys.
void write_escaped_record_table(std::string_view text, std::string& out);
// Bare on the conditions of object keys, otherwise between backticks.
void write_escaped_ident(std::string_view text, std::string& out);
// As `write_escaped_ident`, and between backticks when the name is a reserved word (any case).
void write_escaped_table_name(std::string_view name, std::string& out);
// ",", newline and `level` tabs when pretty, otherwise ", ".
void write_list_separator(bool pretty, std::uint8_t level, std::string& out);
// The shortest round-trip decimal digits of a float, written positionally (never an exponent),
// "-" before negative values (also -0), a fraction only when not whole: 1e21 gives
// "1000000000000000000000", 1.5e-7 "0.00000015". Non-finite values give "inf", "-inf", "NaN".
void write_float_text(double value, std::string& out);
// "f", a double quote, the escaped bucket, ":", the escaped key, a double quote. Escaping keeps
// ASCII letters, digits, "-", "." and "_" (and "/" in the key) and puts a backslash before every
// other character.
void write_file_text(std::string_view bucket, std::string_view key, std::string& out);

}  // namespace mervik::val
