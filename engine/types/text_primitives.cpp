#include "engine/types/text_primitives.hpp"

#include <charconv>
#include <cmath>

#include "common/bug.hpp"

namespace mervik::types {
namespace {

bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

void append_u64(std::uint64_t v, std::string& out) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

void EscapingWriter::write(char c) {
  switch (c) {
    case '\0':
      out_ += "\\0";
      return;
    case '\b':
      out_ += "\\u{8}";
      return;
    case '\t':
      out_ += "\\t";
      return;
    case '\n':
      if (raw_newlines_) {
        out_.push_back('\n');
      } else {
        out_ += "\\n";
      }
      return;
    case '\f':
      out_ += "\\f";
      return;
    case '\r':
      out_ += "\\r";
      return;
    case '\\':
      out_ += "\\\\";
      return;
    default:
      if (c == quote_) out_.push_back('\\');
      out_.push_back(c);
  }
}

void EscapingWriter::write(std::string_view text) {
  for (char c : text) write(c);
}

void write_public_ident(std::string_view text, std::string& out) {
  bool bare = !text.empty() && !is_ascii_digit(text.front());
  for (char c : text) {
    if (!bare) break;
    bare = is_ascii_alpha(c) || is_ascii_digit(c) || c == '_';
  }
  if (bare) {
    out.append(text);
    return;
  }
  out.push_back('`');
  EscapingWriter(out, '`').write(text);
  out.push_back('`');
}

void write_joined_idents(std::span<const std::string> texts, std::string_view separator,
                         std::string& out) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i != 0) out.append(separator);
    write_public_ident(texts[i], out);
  }
}

void write_quoted_string(std::string_view text, std::string& out) {
  const char quote = text.find('\'') == std::string_view::npos ? '\'' : '"';
  out.push_back(quote);
  // A double quote is escaped whichever quote encloses the text: 'a\"b'.
  EscapingWriter writer(out, quote);
  for (char c : text) {
    if (c == '"') {
      out += "\\\"";
    } else {
      writer.write(c);
    }
  }
  out.push_back(quote);
}

void write_decimal_text(const Decimal& d, std::string& out) {
  d.append_to(out);
  out += "dec";
}

void write_float_text(double f, std::string& out) {
  // Fixed notation of the shortest round-trip digits; the longest finite double needs fewer
  // than 330 characters.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  if (r.ec != std::errc{}) quoms::common::bug("BUG: float text does not fit its buffer");
  out.append(buf, r.ptr);
}

void write_float_suffix(std::string& out) {
  out.push_back('f');
}

void write_float_sql(double f, std::string& out) {
  if (std::isnan(f)) {
    out += "NaN";
  } else if (std::isinf(f)) {
    out += f > 0 ? "Infinity" : "-Infinity";
  } else {
    write_float_text(f, out);
    write_float_suffix(out);
  }
}

void fmt_units(const Duration& d, std::string& out) {
  if (d.secs == 0 && d.nanos == 0) {
    out += "0ns";
    return;
  }
  std::uint64_t s = d.secs;
  const auto unit = [&](std::uint64_t count, std::string_view name) {
    if (count == 0) return;
    append_u64(count, out);
    out.append(name);
  };
  unit(s / 31'536'000, "y");
  s %= 31'536'000;
  unit(s / 604'800, "w");
  s %= 604'800;
  unit(s / 86'400, "d");
  s %= 86'400;
  unit(s / 3'600, "h");
  s %= 3'600;
  unit(s / 60, "m");
  unit(s % 60, "s");
  const std::uint64_t n = d.nanos;
  unit(n / 1'000'000, "ms");
  unit((n / 1'000) % 1'000, "\u00b5s");
  unit(n % 1'000, "ns");
}

std::string duration_text(const Duration& d) {
  std::string out;
  fmt_units(d, out);
  return out;
}

void write_indent(bool pretty, std::uint32_t depth, std::string& out) {
  if (pretty) out.append(depth, '\t');
}

void write_separator(bool pretty, std::uint32_t depth, std::string& out) {
  if (pretty) {
    out += ",\n";
    out.append(depth, '\t');
  } else {
    out += ", ";
  }
}

void write_regex_text(std::string_view pattern, std::string& out) {
  out.push_back('/');
  for (char c : pattern) {
    if (c == '/') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('/');
}

std::string escape_file_path(std::string_view text, bool bucket) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // One backslash per character: UTF-8 continuation bytes get none.
    const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    const bool plain = continuation || is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' ||
                       c == '.' || c == '_' || (!bucket && c == '/');
    if (!plain) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace mervik::types
