#include "engine/val/sql_text.hpp"

#include <array>
#include <charconv>

namespace mervik::val {
namespace {

bool is_ascii_letter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}
bool is_word_char(char c) noexcept {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '_';
}

void write_escaped(std::string_view text, char quote, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '\0':
        out += "\\0";
        break;
      case '\b':
        out += "\\u{8}";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c == quote) out.push_back('\\');
        out.push_back(c);
    }
  }
}

void write_between(std::string_view text, char quote, std::string& out) {
  out.push_back(quote);
  write_escaped(text, quote, out);
  out.push_back(quote);
}

bool is_plain_ident(std::string_view text) noexcept {
  if (text.empty() || is_ascii_digit(text.front())) return false;
  for (char c : text) {
    if (!is_word_char(c)) return false;
  }
  return text != "NaN" && text != "Infinity";
}

constexpr std::array<std::string_view, 44> kReservedWords = {
    "AFTER",    "ALL",    "ALTER",  "BEFORE", "BEGIN",  "BREAK",    "BY",    "CANCEL",   "COMMIT",
    "CONTINUE", "CREATE", "DEFINE", "DELETE", "DIFF",   "FALSE",    "FOR",   "FUNCTION", "IF",
    "INFO",     "INSERT", "KILL",   "LET",    "LIVE",   "NONE",     "NULL",  "OPTION",   "RAND",
    "REBUILD",  "RELATE", "REMOVE", "RETURN", "SELECT", "SEQUENCE", "SHOW",  "SLEEP",    "TABLE",
    "TB",       "THROW",  "TRUE",   "UPDATE", "UPSERT", "USE",      "VALUE", "WHERE"};

bool is_reserved(std::string_view name) noexcept {
  for (std::string_view w : kReservedWords) {
    if (w.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < w.size() && same; ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == w[i];
    }
    if (same) return true;
  }
  return false;
}

// Length of the UTF-8 sequence starting with byte `c` (1 for stray bytes).
std::size_t utf8_len(unsigned char c) noexcept {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}

void write_file_part(std::string_view text, bool allow_slash, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = std::min(utf8_len(static_cast<unsigned char>(c)), text.size() - i);
    if (n == 1 && (is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '.' || c == '_' ||
                   (allow_slash && c == '/'))) {
      out.push_back(c);
    } else {
      out.push_back('\\');
      out.append(text.substr(i, n));
    }
    i += n;
  }
}

}  // namespace

void write_quoted_string(std::string_view text, std::string& out) {
  write_between(text, text.find('\'') != std::string_view::npos ? '"' : '\'', out);
}

void write_escaped_object_key(std::string_view key, std::string& out) {
  if (is_plain_ident(key)) {
    out.append(key);
  } else {
    write_between(key, '"', out);
  }
}

void write_escaped_record_table(std::string_view text, std::string& out) {
  bool plain = !text.empty() && text != "NaN" && text != "Infinity";
  bool letter = false;
  for (char c : text) {
    if (!is_word_char(c)) plain = false;
    if (is_ascii_letter(c)) letter = true;
  }
  if (plain && letter) {
    out.append(text);
  } else {
    write_between(text, '`', out);
  }
}

void write_escaped_ident(std::string_view text, std::string& out) {
  if (is_plain_ident(text)) {
    out.append(text);
  } else {
    write_between(text, '`', out);
  }
}

void write_escaped_table_name(std::string_view name, std::string& out) {
  if (is_reserved(name)) {
    write_between(name, '`', out);
  } else {
    write_escaped_ident(name, out);
  }
}

void write_list_separator(bool pretty, std::uint8_t level, std::string& out) {
  if (pretty) {
    out += ",\n";
    out.append(level, '\t');
  } else {
    out += ", ";
  }
}

void write_float_text(double value, std::string& out) {
  if (value != value) {
    out += "NaN";
    return;
  }
  if (value == __builtin_inf()) {
    out += "inf";
    return;
  }
  if (value == -__builtin_inf()) {
    out += "-inf";
    return;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  if (s.front() == '-') {
    out.push_back('-');
    s.remove_prefix(1);
  }
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exp10 = 0;
  const char* first = s.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, s.data() + s.size(), exp10);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // value = 0.DIGITS x 10^(exp10 + 1)
  const int point = exp10 + 1;
  const int n = static_cast<int>(digits.size());
  if (digits == "0") {
    out.push_back('0');
  } else if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
}

void write_file_text(std::string_view bucket, std::string_view key, std::string& out) {
  out += "f\"";
  write_file_part(bucket, false, out);
  out.push_back(':');
  write_file_part(key, true, out);
  out.push_back('"');
}

}  // namespace mervik::val
