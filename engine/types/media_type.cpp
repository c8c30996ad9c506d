#include "engine/types/media_type.hpp"

#include <cctype>

#include "common/bug.hpp"

namespace mervik::types {
namespace {

bool is_token_char(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool read_token(std::string_view s, std::string& out) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_token_char(c)) return false;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return true;
}

MediaType well_known(std::string_view text) {
  auto parsed = MediaType::parse(text);
  if (!parsed) quoms::common::bug("BUG: a well-known media type does not parse");
  return std::move(*parsed);
}

}  // namespace

std::optional<MediaType> MediaType::parse(std::string_view text) {
  std::string_view rest = trim(text);
  const auto semi = rest.find(';');
  const std::string_view essence = trim(rest.substr(0, semi));
  const auto slash = essence.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string out;
  if (!read_token(essence.substr(0, slash), out)) return std::nullopt;
  out.push_back('/');
  if (!read_token(essence.substr(slash + 1), out)) return std::nullopt;
  const std::size_t essence_len = out.size();

  rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  while (!rest.empty()) {
    const auto next = rest.find(';');
    const std::string_view param = trim(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    if (param.empty()) continue;
    const auto eq = param.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string name;
    if (!read_token(trim(param.substr(0, eq)), name)) return std::nullopt;
    std::string_view value = trim(param.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    } else {
      for (char c : value) {
        if (!is_token_char(c)) return std::nullopt;
      }
    }
    if (value.empty()) return std::nullopt;
    out += "; ";
    out += name;
    out.push_back('=');
    if (name == "charset") {
      for (char c : value)
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    } else {
      out += value;
    }
  }
  return MediaType(std::move(out), essence_len);
}

// Function-local statics: built once, on first use, under the language's thread-safe
// initialisation.
const MediaType& MediaType::json() {
  static const MediaType t = well_known("application/json");
  return t;
}
const MediaType& MediaType::cbor() {
  static const MediaType t = well_known("application/cbor");
  return t;
}
const MediaType& MediaType::flatbuffers() {
  static const MediaType t = well_known("application/vnd.rudiride.flatbuffers");
  return t;
}
const MediaType& MediaType::plain() {
  static const MediaType t = well_known("text/plain");
  return t;
}
const MediaType& MediaType::octet_stream() {
  static const MediaType t = well_known("application/octet-stream");
  return t;
}
const MediaType& MediaType::native() {
  static const MediaType t = well_known("application/vnd.rudiride.native");
  return t;
}

std::string media_type_text(const MediaType& media_type) {
  return media_type.text();
}

}  // namespace mervik::types
