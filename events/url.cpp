#include "events/url.hpp"

#include <array>
#include <utility>

namespace quoms::events {

namespace {

bool is_alpha(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool is_hex(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hex_value(unsigned char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Percent-encode sets, each a superset of the one before it.
bool in_c0_control_set(unsigned char c) {
  return c < 0x20 || c > 0x7E;
}
bool in_fragment_set(unsigned char c) {
  return in_c0_control_set(c) || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}
bool in_query_set(unsigned char c) {
  return in_c0_control_set(c) || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
}
bool in_special_query_set(unsigned char c) {
  return in_query_set(c) || c == '\'';
}
bool in_path_set(unsigned char c) {
  return in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}';
}
bool in_userinfo_set(unsigned char c) {
  return in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
         (c >= '[' && c <= '^') || c == '|';
}

template <class Set>
void percent_encode(std::string_view in, Set in_set, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : in) {
    auto c = static_cast<unsigned char>(ch);
    if (in_set(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string percent_decode(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    auto c = static_cast<unsigned char>(in[i]);
    if (c == '%' && i + 2 < in.size() && is_hex(static_cast<unsigned char>(in[i + 1])) &&
        is_hex(static_cast<unsigned char>(in[i + 2]))) {
      out += static_cast<char>(hex_value(static_cast<unsigned char>(in[i + 1])) * 16 +
                               hex_value(static_cast<unsigned char>(in[i + 2])));
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool is_special_scheme(std::string_view s) {
  return s == "ftp" || s == "file" || s == "http" || s == "https" || s == "ws" || s == "wss";
}

std::optional<std::uint16_t> default_port(std::string_view s) {
  if (s == "ftp") return 21;
  if (s == "http" || s == "ws") return 80;
  if (s == "https" || s == "wss") return 443;
  return std::nullopt;
}

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// --- UTF-8 and Punycode ----------------------------------------------------------------------

std::optional<std::vector<std::uint32_t>> decode_utf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += len;
  }
  return out;
}

// RFC 3492 encoding of one label; fails on overflow.
std::optional<std::string> punycode_encode(const std::vector<std::uint32_t>& input) {
  constexpr std::uint32_t kBase = 36, kTmin = 1, kTmax = 26, kSkew = 38, kDamp = 700;
  auto adapt = [&](std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTmin) * kTmax) / 2) {
      delta /= kBase - kTmin;
      k += kBase;
    }
    return k + (((kBase - kTmin + 1) * delta) / (delta + kSkew));
  };
  auto digit = [](std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26); };
  std::string out;
  std::uint32_t basic = 0;
  for (auto cp : input) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      ++basic;
    }
  }
  std::uint32_t handled = basic;
  if (basic > 0) out += '-';
  std::uint32_t n = 128, delta = 0, bias = 72;
  const auto total = static_cast<std::uint32_t>(input.size());
  while (handled < total) {
    std::uint32_t m = UINT32_MAX;
    for (auto cp : input) {
      if (cp >= n && cp < m) m = cp;
    }
    if (m - n > (UINT32_MAX - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (auto cp : input) {
      if (cp < n && ++delta == 0) return std::nullopt;
      if (cp == n) {
        std::uint32_t q = delta;
        for (std::uint32_t k = kBase;; k += kBase) {
          std::uint32_t t = k <= bias ? kTmin : (k >= bias + kTmax ? kTmax : k - bias);
          if (q < t) break;
          out += digit(t + (q - t) % (kBase - t));
          q = (q - t) / (kBase - t);
        }
        out += digit(q);
        bias = adapt(delta, handled + 1, handled == basic);
        delta = 0;
        ++handled;
      }
    }
    ++delta;
    ++n;
  }
  return out;
}

// ASCII lower-casing, the ideographic full stops as ".", and "xn--" labels for non-ASCII ones.
std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain) {
  auto cps = decode_utf8(domain);
  if (!cps) return std::unexpected(UrlError::IdnaError);
  std::vector<std::vector<std::uint32_t>> labels(1);
  for (auto cp : *cps) {
    if (cp == '.' || cp == 0x3002 || cp == 0xFF0E || cp == 0xFF61) {
      labels.emplace_back();
    } else {
      labels.back().push_back((cp >= 'A' && cp <= 'Z') ? cp + 32 : cp);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) out += '.';
    bool ascii = true;
    for (auto cp : labels[i]) ascii = ascii && cp < 0x80;
    if (ascii) {
      for (auto cp : labels[i]) out += static_cast<char>(cp);
    } else {
      auto encoded = punycode_encode(labels[i]);
      if (!encoded) return std::unexpected(UrlError::IdnaError);
      out += "xn--" + *encoded;
    }
  }
  if (out.empty()) return std::unexpected(UrlError::IdnaError);
  return out;
}

// --- IPv4 and IPv6 ---------------------------------------------------------------------------

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    auto dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// A number of one dotted IPv4 component; values past 2^32 saturate (they fail the range checks
// anyway).
std::optional<std::uint64_t> parse_ipv4_number(std::string_view in) {
  if (in.empty()) return std::nullopt;
  int radix = 10;
  if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
    radix = 16;
    in.remove_prefix(2);
  } else if (in.size() >= 2 && in[0] == '0') {
    radix = 8;
    in.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char ch : in) {
    auto c = static_cast<unsigned char>(ch);
    int d = -1;
    if (radix == 16 && is_hex(c)) d = hex_value(c);
    if (radix == 10 && is_digit(c)) d = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') d = c - '0';
    if (d < 0) return std::nullopt;
    if (value <= (std::uint64_t{1} << 40)) {
      value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    }
  }
  return value;
}

bool ends_in_a_number(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool digits = true;
    for (char c : last) digits = digits && is_digit(static_cast<unsigned char>(c));
    if (digits) return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::expected<std::string, UrlError> parse_ipv4(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(UrlError::InvalidIpv4Address);
  std::vector<std::uint64_t> numbers;
  for (auto p : parts) {
    auto n = parse_ipv4_number(p);
    if (!n) return std::unexpected(UrlError::InvalidIpv4Address);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::unexpected(UrlError::InvalidIpv4Address);
  }
  std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::unexpected(UrlError::InvalidIpv4Address);
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int i = 3; i >= 0; --i) {
    out += std::to_string((ipv4 >> (8 * i)) & 0xFF);
    if (i > 0) out += '.';
  }
  return out;
}

std::expected<std::array<std::uint16_t, 8>, UrlError> parse_ipv6(std::string_view in) {
  std::array<std::uint16_t, 8> address{};
  std::size_t group = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> int {
    return i < in.size() ? static_cast<unsigned char>(in[i]) : -1;
  };
  const auto bad = std::unexpected(UrlError::InvalidIpv6Address);
  if (at(p) == ':') {
    if (at(p + 1) != ':') return bad;
    p += 2;
    compress = ++group;
  }
  while (at(p) != -1) {
    if (group == 8) return bad;
    if (at(p) == ':') {
      if (compress) return bad;
      ++p;
      compress = ++group;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && at(p) != -1 && is_hex(static_cast<unsigned char>(at(p)))) {
      value = value * 16 + static_cast<std::uint32_t>(hex_value(static_cast<unsigned char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return bad;
      p -= length;
      if (group > 6) return bad;
      int numbers_seen = 0;
      while (at(p) != -1) {
        std::optional<std::uint32_t> v4;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return bad;
          }
        }
        if (at(p) == -1 || !is_digit(static_cast<unsigned char>(at(p)))) return bad;
        while (at(p) != -1 && is_digit(static_cast<unsigned char>(at(p)))) {
          auto number = static_cast<std::uint32_t>(at(p) - '0');
          if (!v4) {
            v4 = number;
          } else if (*v4 == 0) {
            return bad;
          } else {
            v4 = *v4 * 10 + number;
          }
          if (*v4 > 255) return bad;
          ++p;
        }
        address[group] = static_cast<std::uint16_t>(address[group] * 0x100 + *v4);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++group;
      }
      if (numbers_seen != 4) return bad;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return bad;
    } else if (at(p) != -1) {
      return bad;
    }
    address[group] = static_cast<std::uint16_t>(value);
    ++group;
  }
  if (compress) {
    std::size_t swaps = group - *compress;
    group = 7;
    while (group != 0 && swaps > 0) {
      std::swap(address[group], address[*compress + swaps - 1]);
      --group;
      --swaps;
    }
  } else if (group != 8) {
    return bad;
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& a) {
  // The first longest run of two or more zero groups is compressed.
  std::optional<std::size_t> compress;
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && a[i] == 0) continue;
    ignore0 = false;
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string hex;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int d = (a[i] >> shift) & 0xF;
      if (hex.empty() && d == 0 && shift > 0) continue;
      hex += kHex[d];
    }
    out += hex;
    if (i != 7) out += ':';
  }
  return out;
}

std::expected<std::string, UrlError> parse_host(std::string_view in, bool opaque) {
  if (in.starts_with('[')) {
    if (!in.ends_with(']') || in.size() < 2) return std::unexpected(UrlError::InvalidIpv6Address);
    auto address = parse_ipv6(in.substr(1, in.size() - 2));
    if (!address) return std::unexpected(address.error());
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (opaque) {
    for (char c : in) {
      if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
        return std::unexpected(UrlError::InvalidDomainCharacter);
      }
    }
    std::string out;
    percent_encode(in, in_c0_control_set, out);
    return out;
  }
  auto ascii = domain_to_ascii(percent_decode(in));
  if (!ascii) return ascii;
  for (char c : *ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(UrlError::InvalidDomainCharacter);
    }
  }
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

// --- Paths -----------------------------------------------------------------------------------

bool is_single_dot(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && lower(s[2]) == 'e');
}

bool is_double_dot(std::string_view s) {
  std::string l;
  for (char c : s) l += lower(c);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

struct Parts {
  std::string scheme;
  bool special = false;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  bool has_opaque_path = false;
  std::string opaque_path;
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

void parse_query_and_fragment(std::string_view rest, Parts& u) {
  // `rest` starts at "?" or "#" or is empty.
  if (rest.starts_with('?')) {
    auto hash = rest.find('#');
    std::string_view q = rest.substr(1, hash == std::string_view::npos ? hash : hash - 1);
    u.query.emplace();
    if (u.special) {
      percent_encode(q, in_special_query_set, *u.query);
    } else {
      percent_encode(q, in_query_set, *u.query);
    }
    rest = hash == std::string_view::npos ? std::string_view{} : rest.substr(hash);
  }
  if (rest.starts_with('#')) {
    u.fragment.emplace();
    percent_encode(rest.substr(1), in_fragment_set, *u.fragment);
  }
}

void shorten_path(Parts& u) {
  if (u.scheme == "file" && u.path.size() == 1 && is_normalized_windows_drive_letter(u.path[0])) {
    return;
  }
  if (!u.path.empty()) u.path.pop_back();
}

// The path state: segments up to "?", "#" or the end; then query and fragment.
void parse_path(std::string_view s, Parts& u) {
  std::string buffer;
  std::size_t p = 0;
  for (;;) {
    int c = p < s.size() ? static_cast<unsigned char>(s[p]) : -1;
    bool slash = c == '/' || (u.special && c == '\\');
    if (c == -1 || slash || c == '?' || c == '#') {
      if (is_double_dot(buffer)) {
        shorten_path(u);
        if (!slash) u.path.emplace_back();
      } else if (is_single_dot(buffer) && !slash) {
        u.path.emplace_back();
      } else if (!is_single_dot(buffer)) {
        if (u.scheme == "file" && u.path.empty() && is_windows_drive_letter(buffer)) {
          buffer[1] = ':';
        }
        u.path.push_back(std::move(buffer));
      }
      buffer.clear();
      if (c == '?' || c == '#') {
        parse_query_and_fragment(s.substr(p), u);
        return;
      }
      if (c == -1) return;
    } else {
      percent_encode(s.substr(p, 1), in_path_set, buffer);
    }
    ++p;
  }
}

// The path start state, after an authority.
void parse_path_start(std::string_view s, Parts& u) {
  if (u.special) {
    if (s.starts_with('/') || s.starts_with('\\')) s.remove_prefix(1);
    parse_path(s, u);
    return;
  }
  if (s.empty()) return;
  if (s.starts_with('?') || s.starts_with('#')) {
    parse_query_and_fragment(s, u);
    return;
  }
  if (s.starts_with('/')) s.remove_prefix(1);
  parse_path(s, u);
}

std::expected<void, UrlError> parse_authority(std::string_view s, Parts& u) {
  std::size_t end = 0;
  while (end < s.size() && s[end] != '/' && s[end] != '?' && s[end] != '#' &&
         !(u.special && s[end] == '\\')) {
    ++end;
  }
  std::string_view authority = s.substr(0, end);
  std::string_view rest = s.substr(end);
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    authority = authority.substr(at + 1);
    if (authority.empty()) return std::unexpected(UrlError::EmptyHost);
    auto colon = userinfo.find(':');
    percent_encode(userinfo.substr(0, colon), in_userinfo_set, u.username);
    if (colon != std::string_view::npos) {
      percent_encode(userinfo.substr(colon + 1), in_userinfo_set, u.password);
    }
  }
  // The port separator is the first ":" outside brackets.
  std::size_t colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') in_brackets = true;
    if (authority[i] == ']') in_brackets = false;
    if (authority[i] == ':' && !in_brackets) {
      colon = i;
      break;
    }
  }
  std::string_view host_text = authority.substr(0, colon);
  if (colon != std::string_view::npos) {
    if (host_text.empty()) return std::unexpected(UrlError::EmptyHost);
    std::string_view port_text = authority.substr(colon + 1);
    std::uint32_t port = 0;
    for (char c : port_text) {
      if (!is_digit(static_cast<unsigned char>(c))) return std::unexpected(UrlError::InvalidPort);
      port = port * 10 + static_cast<std::uint32_t>(c - '0');
      if (port > 65535) return std::unexpected(UrlError::InvalidPort);
    }
    if (!port_text.empty() && default_port(u.scheme) != port) {
      u.port = static_cast<std::uint16_t>(port);
    }
  } else if (u.special && host_text.empty()) {
    return std::unexpected(UrlError::EmptyHost);
  }
  auto host = parse_host(host_text, !u.special);
  if (!host) return std::unexpected(host.error());
  u.host = std::move(*host);
  parse_path_start(rest, u);
  return {};
}

std::expected<void, UrlError> parse_file(std::string_view s, Parts& u) {
  u.host = std::string();
  if (!(s.starts_with('/') || s.starts_with('\\'))) {
    parse_path(s, u);
    return {};
  }
  s.remove_prefix(1);
  if (!(s.starts_with('/') || s.starts_with('\\'))) {
    parse_path(s, u);
    return {};
  }
  s.remove_prefix(1);
  // The file host state.
  std::size_t end = 0;
  while (end < s.size() && s[end] != '/' && s[end] != '\\' && s[end] != '?' && s[end] != '#') {
    ++end;
  }
  std::string_view buffer = s.substr(0, end);
  if (is_windows_drive_letter(buffer)) {
    parse_path(s, u);
    return {};
  }
  if (!buffer.empty()) {
    auto host = parse_host(buffer, false);
    if (!host) return std::unexpected(host.error());
    u.host = *host == "localhost" ? std::string() : std::move(*host);
  }
  parse_path_start(s.substr(end), u);
  return {};
}

std::string serialize(const Parts& u) {
  std::string out = u.scheme + ":";
  if (u.host) {
    out += "//";
    if (!u.username.empty() || !u.password.empty()) {
      out += u.username;
      if (!u.password.empty()) out += ":" + u.password;
      out += '@';
    }
    out += *u.host;
    if (u.port) out += ":" + std::to_string(*u.port);
  } else if (!u.has_opaque_path && u.path.size() > 1 && u.path[0].empty()) {
    out += "/.";
  }
  if (u.has_opaque_path) {
    out += u.opaque_path;
  } else {
    for (const auto& seg : u.path) out += "/" + seg;
  }
  if (u.query) out += "?" + *u.query;
  if (u.fragment) out += "#" + *u.fragment;
  return out;
}

}  // namespace

std::string_view url_error_text(UrlError e) {
  switch (e) {
    case UrlError::EmptyHost:
      return "empty host";
    case UrlError::IdnaError:
      return "invalid international domain name";
    case UrlError::InvalidPort:
      return "invalid port number";
    case UrlError::InvalidIpv4Address:
      return "invalid IPv4 address";
    case UrlError::InvalidIpv6Address:
      return "invalid IPv6 address";
    case UrlError::InvalidDomainCharacter:
      return "invalid domain character";
    case UrlError::RelativeUrlWithoutBase:
      return "relative URL without a base";
  }
  return {};
}

std::expected<Url, UrlError> Url::parse(std::string_view input) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string s;
  s.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') s += c;
  }

  if (s.empty() || !is_alpha(static_cast<unsigned char>(s[0]))) {
    return std::unexpected(UrlError::RelativeUrlWithoutBase);
  }
  std::size_t i = 1;
  while (i < s.size() && (is_alpha(static_cast<unsigned char>(s[i])) ||
                          is_digit(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                          s[i] == '-' || s[i] == '.')) {
    ++i;
  }
  if (i == s.size() || s[i] != ':') return std::unexpected(UrlError::RelativeUrlWithoutBase);

  Parts u;
  for (std::size_t k = 0; k < i; ++k) u.scheme += lower(s[k]);
  u.special = is_special_scheme(u.scheme);
  std::string_view rest = std::string_view(s).substr(i + 1);

  if (u.scheme == "file") {
    if (auto r = parse_file(rest, u); !r) return std::unexpected(r.error());
  } else if (u.special) {
    while (rest.starts_with('/') || rest.starts_with('\\')) rest.remove_prefix(1);
    if (auto r = parse_authority(rest, u); !r) return std::unexpected(r.error());
  } else if (rest.starts_with("//")) {
    if (auto r = parse_authority(rest.substr(2), u); !r) return std::unexpected(r.error());
  } else if (rest.starts_with('/')) {
    parse_path(rest.substr(1), u);
  } else {
    u.has_opaque_path = true;
    std::size_t end = rest.find_first_of("?#");
    percent_encode(rest.substr(0, end), in_c0_control_set, u.opaque_path);
    if (end != std::string_view::npos) parse_query_and_fragment(rest.substr(end), u);
  }

  Url url;
  url.serialization_ = serialize(u);
  url.scheme_ = std::move(u.scheme);
  url.host_ = std::move(u.host);
  url.port_ = u.port;
  return url;
}

}  // namespace quoms::events
