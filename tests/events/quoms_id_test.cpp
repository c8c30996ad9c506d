#include "events/quoms_id.hpp"

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "events/id_json.hpp"
#include "events/json_parse.hpp"

namespace quoms::events {
namespace {

using Kind = IdentifierError::Kind;

struct IdCase {
  std::string text;
  bool ok;
  Kind kind = Kind::MissingLeadingSigil;
};

const std::string kUuid = "01890a5d-ac96-774b-bcce-b302099a8057";

std::vector<IdCase> item_id_cases() {
  using namespace std::string_literals;
  return {
      {"*" + kUuid, true},
      {"*01890A5D-AC96-774B-BCCE-B302099A8057", true},
      {"*01890a5dac96774bbcceb302099a8057", true},
      {"*01890A5DaC96774bBCCEb302099a8057", true},
      {"*{" + kUuid + "}", true},
      {"*urn:uuid:" + kUuid, true},
      {"*00000000-0000-0000-0000-000000000000", true},
      {"*f47ac10b-58cc-4372-a567-0e02b2c3d479", true},  // version 4
      {"", false, Kind::MissingLeadingSigil},
      {"~" + kUuid, false, Kind::MissingLeadingSigil},
      {"\0"s + kUuid, false, Kind::MissingLeadingSigil},
      {kUuid, false, Kind::MissingLeadingSigil},
      {"*" + kUuid.substr(0, 10) + "\0"s + kUuid.substr(11), false, Kind::InvalidCharacters},
      {"*" + kUuid + "\0"s, false, Kind::InvalidCharacters},
      {"*", false, Kind::InvalidQuomsId},
      {"*URN:UUID:" + kUuid, false, Kind::InvalidQuomsId},
      {"*01890a5dac96-774b-bcce-b302099a8057-", false, Kind::InvalidQuomsId},  // 37-character rest
      {"*01890a5-dac96-774b-bcce-b302099a8057", false, Kind::InvalidQuomsId},
      {"* " + kUuid, false, Kind::InvalidQuomsId},
      {"*" + kUuid + " ", false, Kind::InvalidQuomsId},
      {"*" + kUuid.substr(0, 35), false, Kind::InvalidQuomsId},
      {"*" + kUuid + "0", false, Kind::InvalidQuomsId},
      {"*(" + kUuid + ")", false, Kind::InvalidQuomsId},
      {"*01890g5d-ac96-774b-bcce-b302099a8057", false, Kind::InvalidQuomsId},
      {"*01890"
       "\xC3\xA9"
       "5d-ac96-774b-bcce-b302099a805",
       false, Kind::InvalidQuomsId},
  };
}

TEST(QuomId, ParsesEachUuidFormAndKeepsTheTextExactly) {
  for (const auto& c : item_id_cases()) {
    SCOPED_TRACE(c.text);
    auto id = QuomId::parse(std::string_view(c.text));
    EXPECT_EQ(validate_quom_id(c.text).has_value(), c.ok);
    if (c.ok) {
      ASSERT_TRUE(id.has_value());
      EXPECT_EQ(id->as_str(), c.text);
    } else {
      ASSERT_FALSE(id.has_value());
      EXPECT_EQ(id.error().kind(), c.kind);
      EXPECT_EQ(validate_quom_id(c.text).error().kind(), c.kind);
    }
  }
}

TEST(CollectionId, UsesTheTildeSigil) {
  EXPECT_TRUE(CollectionId::parse("~" + kUuid).has_value());
  EXPECT_EQ(CollectionId::parse("*" + kUuid).error().kind(), Kind::MissingLeadingSigil);
  EXPECT_EQ(CollectionId::parse("~").error().kind(), Kind::InvalidQuomsId);
  EXPECT_EQ(validate_collection_id("~urn:uuid:" + kUuid).has_value(), true);
}

TEST(QuomId, CaseVariantsOfOneUuidAreDifferentIds) {
  auto lower = QuomId::parse("*" + kUuid);
  auto upper = QuomId::parse("*01890A5D-AC96-774B-BCCE-B302099A8057");
  ASSERT_TRUE(lower && upper);
  EXPECT_NE(*lower, *upper);
  EXPECT_EQ(*lower, *QuomId::parse("*" + kUuid));
}

TEST(IdentifierError, DisplayAndDebugTexts) {
  EXPECT_EQ(QuomId::parse("").error().to_string(), "leading sigil is incorrect or missing");
  EXPECT_EQ(QuomId::parse(std::string("*\0", 2)).error().to_string(),
            "identifier contains invalid characters");
  auto e = QuomId::parse("*x").error();
  EXPECT_EQ(e.to_string(), "invalid Quoms ID: invalid uuid-v7");
  EXPECT_EQ(e.debug(), "InvalidQuomsId(InvalidUuid)");
  EXPECT_EQ(QuomId::parse("").error().debug(), "MissingLeadingSigil");
}

TEST(QuomId, OwnedBufferIsTakenAndShrunk) {
  std::string buffer = "*" + kUuid;
  buffer.reserve(200);
  auto id = QuomId::parse(std::move(buffer));
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->as_str(), "*" + kUuid);
  EXPECT_EQ(id->str().capacity(), id->str().size());
}

TEST(QuomId, BorrowedViewRefersToTheValidatedText) {
  std::string text = "*" + kUuid;
  auto view = QuomId::from_str(text);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->as_str().data(), text.data());
  EXPECT_EQ(view->to_owned().as_str(), text);
  EXPECT_FALSE(QuomId::from_str("~" + kUuid).has_value());
}

void expect_new_id_shape(const std::string& id, char sigil) {
  ASSERT_EQ(id.size(), 37u);
  EXPECT_EQ(id[0], sigil);
  for (std::size_t i = 1; i < id.size(); ++i) {
    char c = id[i];
    bool hyphen_place = i == 9 || i == 14 || i == 19 || i == 24;
    if (hyphen_place) {
      EXPECT_EQ(c, '-');
    } else {
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
    }
  }
  EXPECT_EQ(id[15], '7') << id;                                          // version
  EXPECT_NE(std::string("89ab").find(id[20]), std::string::npos) << id;  // variant
}

TEST(QuomId, NewIdsAreLowerCaseV7AndSortInTheOrderMade) {
  std::string previous;
  for (int i = 0; i < 2000; ++i) {
    auto id = QuomId::new_id();
    expect_new_id_shape(id.str(), '*');
    EXPECT_TRUE(validate_quom_id(id.as_str()).has_value());
    if (!previous.empty()) {
      EXPECT_LT(previous, id.str());
    }
    previous = id.str();
  }
  auto collection = CollectionId::new_id();
  expect_new_id_shape(collection.str(), '~');
}

TEST(QuomId, NewIdsFromManyThreadsAreDistinct) {
  constexpr int kThreads = 8;
  constexpr int kEach = 500;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(CollectionId::new_id().str());
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  for (const auto& list : made) {
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1], list[i]);
    all.insert(list.begin(), list.end());
  }
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(QuomIdJson, ReadsStringsOnlyAndDecodesEscapes) {
  auto five = read_quom_id(*parse_json("5"));
  ASSERT_FALSE(five.has_value());
  EXPECT_EQ(five.error().message(), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(five.error().kind(), JsonErrorKind::InvalidType);

  auto escaped = read_quom_id(*parse_json(R"("\u002a01890a5d-ac96-774b-bcce-b302099a8057")"));
  ASSERT_TRUE(escaped.has_value());
  EXPECT_EQ(escaped->as_str(), "*" + kUuid);

  auto bad = read_collection_id(*parse_json(R"("*01890a5d-ac96-774b-bcce-b302099a8057")"));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "leading sigil is incorrect or missing");
  EXPECT_EQ(bad.error().kind(), JsonErrorKind::Custom);
}

}  // namespace
}  // namespace quoms::events
