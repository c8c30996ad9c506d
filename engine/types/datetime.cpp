#include "engine/types/datetime.hpp"

#include <fmt/format.h>

namespace mervik::types {
namespace {

constexpr std::int64_t kMinYear = -262143;
constexpr std::int64_t kMaxYear = 262142;

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

constexpr Civil civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Civil{y + (m <= 2), m, d};
}

constexpr std::int64_t kMinDay = days_from_civil(kMinYear, 1, 1);
constexpr std::int64_t kMaxDay = days_from_civil(kMaxYear, 12, 31);

// Floor division and its non-negative remainder, for a positive divisor; no overflow.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

}  // namespace

std::expected<Datetime, std::string> datetime_from_timestamp(std::int64_t seconds,
                                                             std::uint32_t nanos) {
  const std::int64_t day = floor_div(seconds, 86400);
  const std::int64_t second_of_day = floor_mod(seconds, 86400);
  const bool leap = nanos >= 1'000'000'000u;
  if (day < kMinDay || day > kMaxDay || nanos > 1'999'999'999u ||
      (leap && second_of_day % 60 != 59)) {
    return std::unexpected(fmt::format("Invalid timestamp: {}, {}", seconds, nanos));
  }
  return Datetime(seconds, nanos);
}

void Datetime::append_rfc3339(std::string& out) const {
  const std::int64_t day = floor_div(seconds_, 86400);
  const std::int64_t sod = floor_mod(seconds_, 86400);
  const Civil c = civil_from_days(day);
  std::uint32_t nanos = nanos_;
  std::int64_t second = sod % 60;
  if (nanos >= 1'000'000'000u) {
    nanos -= 1'000'000'000u;
    second += 1;
  }
  if (c.year >= 0 && c.year <= 9999) {
    fmt::format_to(std::back_inserter(out), "{:04}", c.year);
  } else {
    fmt::format_to(std::back_inserter(out), "{}{:04}", c.year < 0 ? '-' : '+',
                   c.year < 0 ? -c.year : c.year);
  }
  fmt::format_to(std::back_inserter(out), "-{:02}-{:02}T{:02}:{:02}:{:02}", c.month, c.day,
                 sod / 3600, (sod / 60) % 60, second);
  if (nanos != 0) {
    if (nanos % 1'000'000 == 0) {
      fmt::format_to(std::back_inserter(out), ".{:03}", nanos / 1'000'000);
    } else if (nanos % 1'000 == 0) {
      fmt::format_to(std::back_inserter(out), ".{:06}", nanos / 1'000);
    } else {
      fmt::format_to(std::back_inserter(out), ".{:09}", nanos);
    }
  }
  out.push_back('Z');
}

std::string Datetime::to_rfc3339() const {
  std::string out;
  append_rfc3339(out);
  return out;
}

}  // namespace mervik::types
