#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

#include "engine/types/datetime.hpp"
#include "engine/types/duration_parser.hpp"
#include "engine/types/public_number.hpp"
#include "engine/types/uuid.hpp"

namespace mervik::types {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

TEST(DurationText, ParsesSegments) {
  const std::pair<std::string, Duration> cases[] = {
      {"0", {0, 0}},
      {"0ns", {0, 0}},
      {" 0 ", {0, 0}},
      {"0s", {0, 0}},
      {"1h30m", {5400, 0}},
      {"1m", {60, 0}},
      {"1ms", {0, 1'000'000}},
      {"\t2d\u3000", {172'800, 0}},
      {"2w1d", {1'296'000, 0}},
      {"1y", {31'536'000, 0}},
      {"1500ms", {1, 500'000'000}},
      {"999999999ns1ns", {1, 0}},
      {"1\u00b5s", {0, 1'000}},
      {"1us", {0, 1'000}},
      {"1s1s", {2, 0}},
      {"18446744073709551615w", {kMax, 0}},
      {"18446744073709551615s1s", {kMax, 0}},
      {"18446744073709551615ms", {18'446'744'073, 709'551'615}},  // saturated as nanoseconds
  };
  for (const auto& [text, expected] : cases) {
    const auto d = parse_duration_text(text);
    ASSERT_TRUE(d.has_value()) << text << ": " << d.error();
    EXPECT_EQ(*d, expected) << text;
  }
}

TEST(DurationText, ErrorsNameTheWholeInput) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Invalid duration string: , empty string"},
      {"  ", "Invalid duration string:   , empty string"},
      {"1h 30m", "Invalid duration string: 1h 30m, empty characters"},
      {"-1s", "Invalid duration string: -1s, empty characters"},
      {"h", "Invalid duration string: h, empty characters"},
      {"5", "Invalid duration string: 5, unexpected remainder: "},
      {" 5 ", "Invalid duration string:  5 , unexpected remainder: "},
      {"1x", "Invalid duration string: 1x, unexpected remainder: x"},
      {"1.5s", "Invalid duration string: 1.5s, unexpected remainder: .5s"},
      {"1M", "Invalid duration string: 1M, unexpected remainder: M"},
      {"123456789012345678901234567890s",
       "Invalid duration string: 123456789012345678901234567890s, failed to parse value: number "
       "too large to fit in target type"},
  };
  for (const auto& [text, message] : cases) {
    const auto d = parse_duration_text(text);
    ASSERT_FALSE(d.has_value()) << text;
    EXPECT_EQ(d.error(), message);
  }
}

TEST(DurationParts, CarryNanoseconds) {
  EXPECT_EQ(*duration_from_parts(5, 2'500'000'000u), (Duration{7, 500'000'000}));
  EXPECT_EQ(*duration_from_parts(5, 999'999'999u), (Duration{5, 999'999'999}));
  EXPECT_FALSE(duration_from_parts(kMax, 1'000'000'000u).has_value());
  EXPECT_EQ(*duration_from_parts(kMax, 999'999'999u), (Duration{kMax, 999'999'999}));
}

TEST(DatetimeTimestamp, RangeAndLeapSeconds) {
  EXPECT_EQ(datetime_from_timestamp(-1, 0)->to_rfc3339(), "1969-12-31T23:59:59Z");
  EXPECT_EQ(datetime_from_timestamp(59, 1'500'000'000)->to_rfc3339(), "1970-01-01T00:00:60.500Z");
  EXPECT_EQ(datetime_from_timestamp(-1, 1'000'000'000)->to_rfc3339(), "1969-12-31T23:59:60Z");
  const std::pair<std::int64_t, std::uint32_t> bad[] = {
      {58, 1'500'000'000},
      {0, 2'000'000'000},
      {std::numeric_limits<std::int64_t>::max(), 0},
      {std::numeric_limits<std::int64_t>::min(), 0},
      {8'210'266'876'800, 0},  // year 262143
  };
  for (const auto& [s, ns] : bad) {
    const auto d = datetime_from_timestamp(s, ns);
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error(), fmt::format("Invalid timestamp: {}, {}", s, ns));
  }
  EXPECT_EQ(datetime_from_timestamp(8'210'266'876'799, 0)->to_rfc3339(), "+262142-12-31T23:59:59Z");
  // A leap second orders after second 59 and before the next minute.
  EXPECT_LT(*datetime_from_timestamp(59, 999'999'999), *datetime_from_timestamp(59, 1'000'000'000));
  EXPECT_LT(*datetime_from_timestamp(59, 1'999'999'999), *datetime_from_timestamp(60, 0));
}

TEST(UuidText, AcceptedForms) {
  const std::string canonical = "0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f70";
  for (const std::string& text : {canonical, std::string("0190D0B2-6A3E-7C1E-9B3F-2A1D4C5E6F70"),
                                  std::string("0190d0b26a3e7c1e9b3f2a1d4c5e6f70"),
                                  "{" + canonical + "}", "urn:uuid:" + canonical}) {
    const auto u = parse_uuid_text(text);
    ASSERT_TRUE(u.has_value()) << text;
    EXPECT_EQ(u->to_string(), canonical);
  }
  for (const std::string& text : {std::string(""), canonical.substr(1), canonical + "0",
                                  std::string("0190d0b2-6a3e-7c1e-9b3f2-a1d4c5e6f70"),
                                  std::string("0190d0b2-6a3e-7c1e-9b3f-2a1d4c5e6f7g")}) {
    EXPECT_FALSE(parse_uuid_text(text).has_value()) << text;
  }
}

TEST(PublicNumberFloat, NearestDouble) {
  EXPECT_EQ(to_f64(PublicNumber::from_int(3)), 3.0);
  EXPECT_EQ(to_f64(PublicNumber::from_float(0.5)), 0.5);
  EXPECT_EQ(to_f64(PublicNumber::from_decimal(*Decimal::parse("0.1"))), 0.1);
}

}  // namespace
}  // namespace mervik::types
