#include "events/matrix_ids.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quoms::events {
namespace {

using Kind = IdentifierError::Kind;

struct Case {
  std::string text;
  bool ok;
  Kind kind = Kind::MissingLeadingSigil;
};

template <class Validate>
void run(const std::vector<Case>& cases, Validate validate) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = validate(c.text);
    ASSERT_EQ(r.has_value(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(r.error().kind(), c.kind) << r.error().debug();
    }
  }
}

TEST(MatrixIds, UserIds) {
  run(
      {
          {"@alice:example.org", true},
          {"@Alice_Old!:example.org:8448", true},  // historical localpart characters
          {"@a:[2001:db8::1]:443", true},
          {"@a:127.0.0.1", true},
          {"alice:example.org", false, Kind::MissingLeadingSigil},
          {"", false, Kind::MissingLeadingSigil},
          {"@alice", false, Kind::InvalidMatrixId},
          {"@:example.org", false, Kind::InvalidMatrixId},
          {"@al ice:example.org", false, Kind::InvalidCharacters},
          {"@alice:", false, Kind::InvalidServerName},
          {"@alice:exa_mple.org", false, Kind::InvalidServerName},
          {"@alice:example.org:", false, Kind::InvalidServerName},
          {"@alice:example.org:123456", false, Kind::InvalidServerName},
          {"@alice:[zz::1]", false, Kind::InvalidServerName},
          {"@" + std::string(250, 'a') + ":example.org", false, Kind::MaximumLengthExceeded},
      },
      validate_user_id);
}

TEST(MatrixIds, RoomIds) {
  run(
      {
          {"!abc:example.org", true},
          {"!31hneApxJ_1o-63DmFrpeqnkFfWppnzWso1JvH3ogLM", true},  // server-less form
          {"#alias:example.org", false, Kind::MissingLeadingSigil},
          {"!:example.org", false, Kind::InvalidMatrixId},
          {"!", false, Kind::InvalidMatrixId},
          {"!abc:bad host", false, Kind::InvalidServerName},
      },
      validate_room_id);
}

TEST(MatrixIds, EventIds) {
  run(
      {
          {"$acR1l0raoZnm60CBwAVgqbZqoO/mYU81xysh1u7XcJk", true},
          {"$abc:example.org", true},
          {"abc", false, Kind::MissingLeadingSigil},
          {"$", false, Kind::InvalidMatrixId},
          {"$abc:", false, Kind::InvalidServerName},
      },
      validate_event_id);
}

TEST(MatrixIds, OwnedIdsKeepTheTextAndOrderByBytes) {
  auto a = OwnedUserId::parse("@a:x.org");
  auto b = OwnedUserId::parse("@b:x.org");
  ASSERT_TRUE(a && b);
  EXPECT_LT(*a, *b);
  EXPECT_EQ(a->as_str(), "@a:x.org");
  EXPECT_EQ(OwnedUserId::parse("x").error().to_string(), "leading sigil is incorrect or missing");
}

}  // namespace
}  // namespace quoms::events
