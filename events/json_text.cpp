#include "events/json_text.hpp"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace quoms::events {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  std::size_t len = 0;
  std::uint32_t min = 0;
  std::uint32_t cp = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void append_value(const JsonValue& value, std::string& out) {
  switch (value.kind()) {
    case JsonValue::Kind::Null:
      out += "null";
      return;
    case JsonValue::Kind::Bool:
      out += *value.as_bool() ? "true" : "false";
      return;
    case JsonValue::Kind::Unsigned:
      fmt::format_to(std::back_inserter(out), "{}", *value.as_unsigned());
      return;
    case JsonValue::Kind::Signed:
      fmt::format_to(std::back_inserter(out), "{}", *value.as_signed());
      return;
    case JsonValue::Kind::Float:
      if (std::isfinite(*value.as_float())) {
        out += float_text(*value.as_float());
      } else {
        out += "null";
      }
      return;
    case JsonValue::Kind::String:
      append_json_string(*value.as_string(), out);
      return;
    case JsonValue::Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& v : *value.as_array()) {
        if (!first) out += ',';
        first = false;
        append_value(v, out);
      }
      out += ']';
      return;
    }
    case JsonValue::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& m : *value.as_object()) {
        if (!first) out += ',';
        first = false;
        append_json_string(m.name, out);
        out += ':';
        append_value(m.value, out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string to_json_text(const JsonValue& value) {
  std::string out;
  out.reserve(128);
  append_value(value, out);
  return out;
}

void append_json_text(const JsonValue& value, std::string& out) {
  append_value(value, out);
}

std::string json_string_text(std::string_view text) {
  std::string out;
  append_json_string(text, out);
  return out;
}

void append_json_string(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t len = utf8_sequence_length(text, i);
      if (len == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, len));
        i += len;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

std::string float_text(double d) {
  std::string s = fmt::format("{}", d);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

}  // namespace quoms::events
