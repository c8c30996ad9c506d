#pragma once
// The small writers every query-language renderer shares. Each appends to a caller-owned text
// buffer and cannot fail.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/types/duration.hpp"
#include "engine/types/public_number.hpp"

namespace mervik::types {

// Appends text through the escape table: NUL as \0, backspace as \u{8}, tab \t, line feed \n
// (raw when `raw_newlines` is set), form feed \f, carriage return \r, backslash \\, the active
// quote character with a backslash before it; anything else unchanged.
class EscapingWriter {
 public:
  EscapingWriter(std::string& out, char quote, bool raw_newlines = false)
      : out_(out), quote_(quote), raw_newlines_(raw_newlines) {}
  void write(std::string_view text);
  void write(char c);

 private:
  std::string& out_;
  char quote_;
  bool raw_newlines_;
};

// An identifier: bare when non-empty, not starting with an ASCII digit and made only of ASCII
// letters, digits and "_"; otherwise between backticks, escaped.
void write_public_ident(std::string_view text, std::string& out);
void write_joined_idents(std::span<const std::string> texts, std::string_view separator,
                         std::string& out);

// A quoted string: apostrophes unless the text holds one, then double quotes; escaped, a double
// quote always with a backslash.
void write_quoted_string(std::string_view text, std::string& out);

// The decimal's plain text followed by "dec".
void write_decimal_text(const Decimal& d, std::string& out);
// The shortest plain (exponent-free) text that reads back as the same double: 1.0 gives "1".
void write_float_text(double f, std::string& out);
void write_float_suffix(std::string& out);
// A float as query-language text: "NaN", "Infinity", "-Infinity", else the text and "f".
void write_float_sql(double f, std::string& out);

// Unit text of a duration: y, w, d, h, m, s from the seconds and ms, µs, ns from the
// nanoseconds, each only when non-zero; "0ns" for zero.
void fmt_units(const Duration& d, std::string& out);
std::string duration_text(const Duration& d);

// Pretty: `depth` tabs; compact: nothing.
void write_indent(bool pretty, std::uint32_t depth, std::string& out);
// Compact: ", "; pretty: ",", a line feed and `depth` tabs.
void write_separator(bool pretty, std::uint32_t depth, std::string& out);

// "/" + the pattern with every "/" as "\/" + "/".
void write_regex_text(std::string_view pattern, std::string& out);

// A backslash before every character that is not an ASCII letter, digit, "-", "." or "_";
// for a key (`bucket` false) "/" stays bare as well.
std::string escape_file_path(std::string_view text, bool bucket);

}  // namespace mervik::types
