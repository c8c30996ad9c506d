#pragma once
// Helpers of the key tests: keys from hex text, hex text from keys, small value builders.

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/val/value.hpp"

namespace mervik::key::test {

// "2F 2A 00" (spaces ignored) to bytes.
inline Key hex(std::string_view text) {
  Key out;
  int high = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string to_hex(const Key& key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i) out.push_back(' ');
    out.push_back(digits[key[i] >> 4]);
    out.push_back(digits[key[i] & 15]);
  }
  return out;
}

// Bytes of an ASCII text.
inline Key ascii(std::string_view text) {
  return Key(text.begin(), text.end());
}

inline Key concat(std::initializer_list<Key> parts) {
  Key out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline val::Value int_value(std::int64_t i) {
  return val::Value::from_int(i);
}
inline val::Value float_value(double f) {
  return val::Value::from_float(f);
}
inline val::Value decimal_value(std::string_view text) {
  return val::Value::from_decimal(*val::Decimal::parse(text));
}
inline val::Value string_value(std::string_view s) {
  return val::Value::from_string(s);
}

}  // namespace mervik::key::test
