#include <gtest/gtest.h>

#include "engine/exec/token_list_matching.hpp"

namespace mervik::exec {
namespace {

// Tokens as texts; "!" stands for a token whose text cannot be taken. Counts the texts read.
struct Texts {
  std::vector<std::string> tokens;
  mutable int reads = 0;
  std::size_t size() const { return tokens.size(); }
  std::expected<std::string_view, Error> text_at(std::size_t i) const {
    ++reads;
    if (tokens[i] == "!") return std::unexpected(Error::thrown("bad offsets"));
    return std::string_view(tokens[i]);
  }
};

std::string answer(const std::expected<bool, Error>& r) {
  if (!r) return "error";
  return *r ? "true" : "false";
}

TEST(TokenListMatching, AnyAndAll) {
  struct Case {
    std::vector<std::string> query;
    std::vector<std::vector<std::string>> documents;
    const char* any;
    const char* all;
  };
  const Case cases[] = {
      {{"a", "b"}, {{"a"}, {"c"}}, "true", "false"},
      {{"a", "b"}, {{"a"}, {"b"}}, "true", "true"},
      {{"a", "b"}, {}, "false", "false"},
      {{}, {{"a"}}, "false", "true"},
      {{"a", "a"}, {{"x", "a"}}, "true", "true"},
      {{"ab"}, {{"a", "b"}}, "false", "false"},
      {{"!"}, {{"a"}}, "error", "error"},
      {{"a"}, {{"!"}}, "error", "error"},
      {{"a", "!"}, {{"a"}}, "true", "error"},   // any stops at the first hit
      {{"z", "!"}, {{"a"}}, "error", "false"},  // all stops at the first miss
  };
  for (const Case& c : cases) {
    const Texts query{c.query};
    std::vector<Texts> docs;
    for (const auto& d : c.documents) docs.push_back(Texts{d});
    EXPECT_EQ(answer(matches_any(query, std::span<const Texts>(docs))), c.any);
    EXPECT_EQ(answer(matches_all(query, std::span<const Texts>(docs))), c.all);
  }
}

TEST(TokenListMatching, HasTextStopsAtTheFirstHit) {
  const Texts tokens{{"x", "y", "!"}};
  EXPECT_EQ(answer(has_text(tokens, "y")), "true");
  EXPECT_EQ(tokens.reads, 2);
  EXPECT_EQ(answer(has_text(tokens, "q")), "error");
  EXPECT_EQ(answer(has_text(Texts{}, "q")), "false");
}

}  // namespace
}  // namespace mervik::exec
