#include "engine/val/datetime.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/val/duration.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::val {
namespace {

TEST(Datetime, Rfc3339RoundTrips) {
  const std::vector<std::string> texts = {
      "1970-01-01T00:00:00Z",           "2024-02-29T13:05:09.120Z",
      "2024-05-01T10:00:00.250Z",       "2000-01-01T00:00:00.000001Z",
      "2000-01-01T00:00:00.000000001Z", "1969-12-31T23:59:59.999999999Z",
      "0000-01-01T00:00:00Z",           "9999-12-31T23:59:59Z",
      "+10000-01-01T00:00:00Z",         "-0001-12-31T23:59:59Z",
      "-262143-01-01T00:00:00Z",        "+262142-12-31T23:59:59.999999999Z",
      "2016-12-31T23:59:60.500Z",
  };
  for (const std::string& t : texts) {
    const auto d = Datetime::parse_rfc3339(t);
    ASSERT_TRUE(d.has_value()) << t;
    EXPECT_EQ(d->to_rfc3339(), t);
  }
}

TEST(Datetime, ParsesOffsetsSeparatorsAndLongFractions) {
  struct Case {
    const char* in;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"2024-01-01t10:00:00+02:00", "2024-01-01T08:00:00Z"},
      {"2024-01-01 00:30:00-01:30", "2024-01-01T02:00:00Z"},
      {"2024-01-01T00:00:00.1234567891234z", "2024-01-01T00:00:00.123456789Z"},
      {"2024-01-01T00:00:00.5+00:00", "2024-01-01T00:00:00.500Z"},
  };
  for (const auto& c : cases) {
    const auto d = Datetime::parse_rfc3339(c.in);
    ASSERT_TRUE(d.has_value()) << c.in;
    EXPECT_EQ(d->to_rfc3339(), c.out);
  }
  for (const char* bad :
       {"", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2024-01-01T24:00:00Z",
        "2024-01-01T00:00:00", "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00+0100",
        "+262143-01-01T00:00:00Z", "2024-01-01T00:00:00Zjunk", "24-01-01T00:00:00Z"}) {
    EXPECT_FALSE(Datetime::parse_rfc3339(bad).has_value()) << bad;
  }
}

TEST(Datetime, TimestampLimitsAndLeapSeconds) {
  EXPECT_TRUE(Datetime::from_timestamp(59, 1'500'000'000).has_value());
  EXPECT_FALSE(Datetime::from_timestamp(58, 1'500'000'000).has_value());
  EXPECT_FALSE(Datetime::from_timestamp(59, 2'000'000'000).has_value());
  EXPECT_EQ(Datetime::from_timestamp(-1, 0)->to_rfc3339(), "1969-12-31T23:59:59Z");
  EXPECT_FALSE(Datetime::from_timestamp(Datetime::max().timestamp() + 1, 0).has_value());
  EXPECT_FALSE(Datetime::from_timestamp(Datetime::min().timestamp() - 1, 0).has_value());
  EXPECT_FALSE(Datetime::max().checked_add(Duration{0, 1}).has_value());
  EXPECT_FALSE(Datetime::min().checked_sub(Duration{0, 1}).has_value());
  EXPECT_FALSE(Datetime().checked_add(Duration::max()).has_value());
  const auto d = Datetime::from_timestamp(0, 0)->checked_add(Duration{86'400 * 365, 5});
  EXPECT_EQ(d->to_rfc3339(), "1971-01-01T00:00:00.000000005Z");
  EXPECT_LT(*Datetime::from_timestamp(59, 1'000'000'000), *Datetime::from_timestamp(60, 0));
}

TEST(Duration, TextForm) {
  struct Case {
    Duration d;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{0, 0}, "0ns"},
      {{90'061, 500'000'000}, "1d1h1m1s500ms"},
      {{400 * 86'400, 0}, "1y5w"},
      {{0, 1'500}, "1\u00b5s500ns"},
      {{604'800, 0}, "1w"},
      {{9 * 86'400, 0}, "1w2d"},
      {{5'400, 0}, "1h30m"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.d.to_string(), c.text);
}

TEST(Duration, CheckedArithmetic) {
  EXPECT_EQ(Duration::make(1, 2'500'000'000), (Duration{3, 500'000'000}));
  EXPECT_FALSE(Duration::make(UINT64_MAX, 1'000'000'000).has_value());
  EXPECT_FALSE(Duration::max().checked_add(Duration{0, 1}).has_value());
  EXPECT_EQ((Duration{1, 0}).checked_sub(Duration{0, 1}), (Duration{0, 999'999'999}));
  EXPECT_FALSE((Duration{0, 0}).checked_sub(Duration{0, 1}).has_value());
  EXPECT_FALSE((Duration{UINT64_MAX / 2 + 1, 0}).checked_mul(2).has_value());
}

TEST(Uuid, ParseAndPrint) {
  const char* canonical = "0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b";
  for (const char* text :
       {"0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b", "0190A6B27C3D7E4F8A9B0C1D2E3F4A5B",
        "{0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b}",
        "urn:uuid:0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b"}) {
    const auto u = Uuid::parse(text);
    ASSERT_TRUE(u.has_value()) << text;
    EXPECT_EQ(u->to_string(), canonical);
  }
  for (const char* bad :
       {"", "0190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5", "0190a6b2x7c3d-7e4f-8a9b-0c1d2e3f4a5b",
        "g190a6b2-7c3d-7e4f-8a9b-0c1d2e3f4a5b"}) {
    EXPECT_FALSE(Uuid::parse(bad).has_value()) << bad;
  }
}

TEST(Uuid, GeneratedVersionsAndTimeOrder) {
  const auto v4 = Uuid::new_v4();
  ASSERT_TRUE(v4.has_value());
  EXPECT_EQ(v4->version(), 4);
  EXPECT_EQ(v4->bytes()[8] & 0xC0, 0x80);
  const auto early = Uuid::new_v7_at(1'000);
  const auto late = Uuid::new_v7_at(2'000);
  ASSERT_TRUE(early && late);
  EXPECT_EQ(early->version(), 7);
  EXPECT_LT(*early, *late);
  EXPECT_EQ(early->to_string().substr(0, 13), "00000000-03e8");
}

}  // namespace
}  // namespace mervik::val
