#pragma once
// Url: an absolute URL parsed and normalised by the WHATWG URL Standard's basic URL parser
// (no base URL, so relative input fails), kept as its serialization.
//
// Covered: scheme, userinfo, hosts (domains lower-cased and percent-decoded, IPv4 in all its
// numeric forms, IPv6 compressed, opaque hosts of non-special schemes), ports (default port
// dropped), paths with dot segments and Windows drive letters of "file" URLs, opaque paths,
// query and fragment percent-encoding. Domains with non-ASCII labels get their Punycode
// "xn--" form after ASCII lower-casing only: the full Unicode IDNA mapping is not applied.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quoms::events {

enum class UrlError : std::uint8_t {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
};

// "empty host", "invalid international domain name", "invalid port number",
// "invalid IPv4 address", "invalid IPv6 address", "invalid domain character",
// "relative URL without a base".
std::string_view url_error_text(UrlError e);

class Url {
 public:
  Url() = default;  // empty placeholder for a field about to be assigned

  static std::expected<Url, UrlError> parse(std::string_view input);

  // The serialization: the normalised text of the URL.
  const std::string& as_str() const { return serialization_; }
  const std::string& scheme() const { return scheme_; }
  // Serialized host ("[...]" for IPv6); absent for non-special URLs without authority.
  const std::optional<std::string>& host() const { return host_; }
  std::optional<std::uint16_t> port() const { return port_; }

  friend bool operator==(const Url& a, const Url& b) {
    return a.serialization_ == b.serialization_;
  }

 private:
  std::string serialization_;
  std::string scheme_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
};

}  // namespace quoms::events
