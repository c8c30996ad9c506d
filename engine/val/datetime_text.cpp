#include "engine/val/datetime_text.hpp"

#include <cstdint>
#include <limits>

namespace mervik::val {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) noexcept : s_(s) {}

  // At least `least` and at most `most` digits, the value within [lo, hi].
  bool digits(std::size_t least, std::size_t most, std::uint64_t lo, std::uint64_t hi,
              std::uint64_t& out) noexcept {
    std::uint64_t v = 0;
    std::size_t n = 0;
    while (n < most && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      v = v * 10 + static_cast<std::uint64_t>(s_[pos_] - '0');
      ++pos_;
      ++n;
    }
    if (n < least || v < lo || v > hi) return false;
    out = v;
    return true;
  }
  bool expect(char c) noexcept {
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool at_end() const noexcept { return pos_ >= s_.size(); }
  char peek() const noexcept { return s_[pos_]; }
  void skip() noexcept { ++pos_; }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

bool is_leap(std::int64_t y) noexcept {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::uint32_t month_length(std::int64_t y, std::uint64_t m) noexcept {
  constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<Datetime> parse_datetime_text(std::string_view text) noexcept {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  Reader r(text);
  bool negative = false;
  if (!r.at_end() && (r.peek() == '-' || r.peek() == '+')) {
    negative = r.peek() == '-';
    r.skip();
  }
  std::uint64_t year, month, day;
  if (!r.digits(4, 6, 0, 999'999, year) || !r.expect('-') || !r.digits(2, 2, 1, 12, month) ||
      !r.expect('-') || !r.digits(2, 2, 1, 31, day)) {
    return std::nullopt;
  }
  const std::int64_t y =
      negative ? -static_cast<std::int64_t>(year) : static_cast<std::int64_t>(year);
  if (y < Datetime::kMinYear || y > Datetime::kMaxYear || day > month_length(y, month)) {
    return std::nullopt;
  }
  Datetime::Civil civil;
  civil.year = static_cast<std::int32_t>(y);
  civil.month = static_cast<std::uint32_t>(month);
  civil.day = static_cast<std::uint32_t>(day);
  if (r.at_end()) return Datetime::from_civil(civil);
  const char sep = r.peek();
  if (sep != 'T' && sep != 't' && sep != ' ') return std::nullopt;
  r.skip();
  std::uint64_t hour, minute, second;
  if (!r.digits(2, 2, 0, 24, hour) || !r.expect(':') || !r.digits(2, 2, 0, 59, minute) ||
      !r.expect(':') || !r.digits(2, 2, 0, 60, second)) {
    return std::nullopt;
  }
  std::uint64_t nanos = 0;
  if (!r.at_end() && r.peek() == '.') {
    r.skip();
    std::size_t count = 0;
    while (!r.at_end() && r.peek() >= '0' && r.peek() <= '9') {
      const auto d = static_cast<std::uint64_t>(r.peek() - '0');
      if (count < 9) {
        nanos = nanos * 10 + d;
      } else if (d >= 5) {
        ++nanos;  // digits beyond nanoseconds round up one by one
      }
      ++count;
      r.skip();
      if (nanos > 4'000'000'000ULL) return std::nullopt;  // far beyond any valid fraction
    }
    if (count == 0) return std::nullopt;
    for (std::size_t i = count; i < 9; ++i) nanos *= 10;
  }
  const bool leap = second == 59 && nanos < 2'000'000'000ULL;
  if (hour > 23 || minute > 59 || second > 59 || (nanos >= 1'000'000'000ULL && !leap)) {
    return std::nullopt;
  }
  if (r.at_end()) return std::nullopt;
  std::int64_t offset = 0;
  const char zone = r.peek();
  r.skip();
  if (zone == '+' || zone == '-') {
    std::uint64_t oh, om;
    if (!r.digits(2, 2, 0, 23, oh) || !r.expect(':') || !r.digits(2, 2, 0, 59, om)) {
      return std::nullopt;
    }
    offset = static_cast<std::int64_t>(oh * 3600 + om * 60) * (zone == '-' ? -1 : 1);
  } else if (zone != 'Z' && zone != 'z') {
    return std::nullopt;
  }
  civil.hour = static_cast<std::uint32_t>(hour);
  civil.minute = static_cast<std::uint32_t>(minute);
  civil.second = static_cast<std::uint32_t>(second);
  // The written local time, then moved to UTC; from_civil checks the local date only, so the
  // range is checked again on the shifted instant.
  Datetime::Civil day_start = civil;
  day_start.hour = day_start.minute = day_start.second = 0;
  day_start.nanos = 0;
  const auto midnight = Datetime::from_civil(day_start);
  if (!midnight) return std::nullopt;
  const std::int64_t secs = midnight->timestamp() +
                            static_cast<std::int64_t>(hour * 3600 + minute * 60 + second) - offset;
  return Datetime::from_timestamp(secs, static_cast<std::uint32_t>(nanos));
}

}  // namespace mervik::val
