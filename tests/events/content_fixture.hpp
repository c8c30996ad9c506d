#pragma once
// Helpers for the content tests: read -> write -> read must be stable and byte-exact, and a
// failed read must carry the expected kind and text.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "events/json_error.hpp"

namespace quoms::events::testing {

// Reads `input`, writes it and expects `expected_text`; reads that text back to an equal value
// that writes the same bytes again.
template <class T>
void expect_round_trip(std::string_view input, std::string_view expected_text) {
  SCOPED_TRACE(std::string(input));
  auto first = T::from_json_text(input);
  ASSERT_TRUE(first.has_value()) << first.error().message();
  std::string written = first->to_json_text();
  EXPECT_EQ(written, expected_text);
  auto second = T::from_json_text(written);
  ASSERT_TRUE(second.has_value()) << second.error().message();
  EXPECT_TRUE(*second == *first);
  EXPECT_EQ(second->to_json_text(), written);
}

template <class T>
void expect_read_error(std::string_view input, JsonErrorKind kind, std::string_view message) {
  SCOPED_TRACE(std::string(input));
  auto r = T::from_json_text(input);
  ASSERT_FALSE(r.has_value()) << "read succeeded: " << r->to_json_text();
  EXPECT_EQ(r.error().message(), message);
  EXPECT_EQ(r.error().kind(), kind);
}

struct ErrorCase {
  std::string input;
  JsonErrorKind kind;
  std::string message;
};

struct RoundTripCase {
  std::string input;
  std::string expected;
};

}  // namespace quoms::events::testing
