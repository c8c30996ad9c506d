#include "engine/val/record_id_text.hpp"

#include <charconv>
#include <cstdint>
#include <string>

namespace mervik::val {
namespace {

bool is_letter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}
bool is_word(char c) noexcept {
  return is_letter(c) || is_digit(c) || c == '_';
}

constexpr std::string_view kOpenAngle = "\xE2\x9F\xA8";   // ⟨
constexpr std::string_view kCloseAngle = "\xE2\x9F\xA9";  // ⟩

// Reads an escaped text up to `close`; `pos` starts behind the opening mark.
std::optional<std::string> read_quoted(std::string_view s, std::size_t& pos,
                                       std::string_view close) {
  std::string out;
  while (pos < s.size()) {
    if (s.substr(pos).starts_with(close)) {
      pos += close.size();
      return out;
    }
    const char c = s[pos];
    if (c != '\\') {
      out.push_back(c);
      ++pos;
      continue;
    }
    if (++pos >= s.size()) return std::nullopt;
    const char e = s[pos];
    switch (e) {
      case '0':
        out.push_back('\0');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case 'u': {
        // \u{hex}
        if (pos + 1 >= s.size() || s[pos + 1] != '{') return std::nullopt;
        const std::size_t end = s.find('}', pos + 2);
        if (end == std::string_view::npos) return std::nullopt;
        std::uint32_t cp = 0;
        const auto r = std::from_chars(s.data() + pos + 2, s.data() + end, cp, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + end || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
          return std::nullopt;
        }
        if (cp < 0x80) {
          out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
          out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
          out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
          out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
          out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
          out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
          out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
          out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
          out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
          out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        pos = end;
        break;
      }
      default:
        // An escaped closing mark, or any other escaped character, stands for itself.
        if (s.substr(pos).starts_with(close) && close.size() > 1) {
          out.append(close);
          pos += close.size() - 1;
        } else {
          out.push_back(e);
        }
    }
    ++pos;
  }
  return std::nullopt;
}

// A bare word, a backtick text or an angle-bracket text; `word_ok` decides which bare words pass.
template <typename WordOk>
std::optional<std::string> read_name(std::string_view s, std::size_t& pos, WordOk word_ok) {
  if (pos < s.size() && s[pos] == '`') {
    ++pos;
    return read_quoted(s, pos, "`");
  }
  if (s.substr(pos).starts_with(kOpenAngle)) {
    pos += kOpenAngle.size();
    return read_quoted(s, pos, kCloseAngle);
  }
  const std::size_t start = pos;
  while (pos < s.size() && is_word(s[pos])) ++pos;
  const std::string_view word = s.substr(start, pos - start);
  if (word.empty() || !word_ok(word)) return std::nullopt;
  return std::string(word);
}

}  // namespace

std::optional<RecordId> parse_record_id_text(std::string_view s) {
  std::size_t pos = 0;
  auto table = read_name(s, pos, [](std::string_view w) {
    for (char c : w) {
      if (is_letter(c)) return true;
    }
    return false;
  });
  if (!table || pos >= s.size() || s[pos] != ':') return std::nullopt;
  ++pos;
  const std::string_view rest = s.substr(pos);
  if (rest.empty()) return std::nullopt;

  // An integer key: an optional sign and digits filling the rest.
  {
    std::size_t i = (rest.front() == '-' || rest.front() == '+') ? 1 : 0;
    bool digits = i < rest.size();
    for (std::size_t j = i; j < rest.size(); ++j) digits = digits && is_digit(rest[j]);
    if (digits) {
      std::int64_t n = 0;
      const char* first = rest.data() + (rest.front() == '+' ? 1 : 0);
      const auto r = std::from_chars(first, rest.data() + rest.size(), n);
      if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) return std::nullopt;
      return RecordId{Strand(*table), RecordIdKey(n)};
    }
  }
  // A UUID key.
  if (rest.size() >= 3 && rest[0] == 'u' && (rest[1] == '\'' || rest[1] == '"') &&
      rest.back() == rest[1]) {
    const auto u = Uuid::parse(rest.substr(2, rest.size() - 3));
    if (!u) return std::nullopt;
    return RecordId{Strand(*table), RecordIdKey(*u)};
  }
  auto key = read_name(s, pos, [](std::string_view w) {
    for (char c : w) {
      if (!is_digit(c)) return true;
    }
    return false;
  });
  if (!key || pos != s.size()) return std::nullopt;
  return RecordId{Strand(*table), RecordIdKey(Strand(*key))};
}

}  // namespace mervik::val
