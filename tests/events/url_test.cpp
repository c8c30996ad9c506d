#include "events/url.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quoms::events {
namespace {

struct Case {
  std::string input;
  std::string expected;  // serialization, or the error text
  bool ok = true;
};

TEST(Url, ParsesAndNormalisesAbsoluteUrls) {
  const std::vector<Case> cases{
      {"HTTPS://EXAMPLE.COM", "https://example.com/"},
      {"  https://example.com/a b?c d#e f  ", "https://example.com/a%20b?c%20d#e%20f"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"http://ex\tam\nple.com/", "http://example.com/"},
      {"https://user:p@ss@example.com/", "https://user:p%40ss@example.com/"},
      {"https://example.com/a/./b/../c/%2e%2E/d", "https://example.com/a/d"},
      {"https://example.com/a/..", "https://example.com/"},
      {"http:\\\\example.com\\a\\b", "http://example.com/a/b"},
      {"https:example.com/x", "https://example.com/x"},
      {"https://example.com?q='x'", "https://example.com/?q=%27x%27"},
      {"https://ex%41mple.com/", "https://example.com/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://127.1", "http://127.0.0.1/"},
      {"http://[2001:DB8:0:0:0:0:0:1]/", "http://[2001:db8::1]/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"https://münchen.de/", "https://xn--mnchen-3ya.de/"},
      {"https://example.com/é", "https://example.com/%C3%A9"},
      {"mailto:Someone@Example.com", "mailto:Someone@Example.com"},
      {"urn:isbn:0451450523", "urn:isbn:0451450523"},
      {"foo://Host/a/../b?x#y", "foo://Host/b?x#y"},
      {"foo:/a/b", "foo:/a/b"},
      {"foo:/.//a", "foo:/.//a"},
      {"file:///C|/dir/../x", "file:///C:/x"},
      {"file://localhost/etc/hosts", "file:///etc/hosts"},
      {"file:c:/x", "file:///c:/x"},
      {"data:text/plain,hi there", "data:text/plain,hi there"},
      {"example.com", "relative URL without a base", false},
      {"/path", "relative URL without a base", false},
      {"", "relative URL without a base", false},
      {"https://", "empty host", false},
      {"https://user@/x", "empty host", false},
      {"https://:80/x", "empty host", false},
      {"https://example.com:99999/", "invalid port number", false},
      {"https://example.com:8a/", "invalid port number", false},
      {"https://exa mple.com/", "invalid domain character", false},
      {"https://exa%00mple.com/", "invalid domain character", false},
      {"http://[::1/", "invalid IPv6 address", false},
      {"http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address", false},
      {"http://1.2.3.256/", "invalid IPv4 address", false},
      {"http://1.2.3.4.5/", "invalid IPv4 address", false},
      {"https://ex%ffample.com/", "invalid international domain name", false},
      {"foo://ho st/", "invalid domain character", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto url = Url::parse(c.input);
    if (c.ok) {
      ASSERT_TRUE(url.has_value()) << url_error_text(url.error());
      EXPECT_EQ(url->as_str(), c.expected);
      // The serialization is a fixed point.
      auto again = Url::parse(url->as_str());
      ASSERT_TRUE(again.has_value());
      EXPECT_EQ(again->as_str(), url->as_str());
    } else {
      ASSERT_FALSE(url.has_value()) << url->as_str();
      EXPECT_EQ(url_error_text(url.error()), c.expected);
    }
  }
}

TEST(Url, ExposesSchemeHostAndPort) {
  auto url = Url::parse("HTTP://Example.COM:81/p");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme(), "http");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->port(), 81);
  EXPECT_FALSE(Url::parse("mailto:x")->host().has_value());
}

}  // namespace
}  // namespace quoms::events
