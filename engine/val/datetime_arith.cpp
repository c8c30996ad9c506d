#include "engine/val/datetime_arith.hpp"

#include <cstdint>
#include <string>

namespace mervik::val {
namespace {

constexpr std::uint32_t kNanos = Duration::kNanosPerSec;

std::string detail(const Duration& d, const char* op, const Datetime& dt) {
  std::string s = d.to_string();
  s += op;
  dt.append_rfc3339(s);
  return s;
}

}  // namespace

bool fits_signed_span(const Duration& d) noexcept {
  constexpr std::uint64_t kMaxSecs = 9'223'372'036'854'775ULL;
  return d.secs < kMaxSecs || (d.secs == kMaxSecs && d.nanos <= 807'000'000U);
}

std::expected<Datetime, Error> try_add_duration(const Duration& d, const Datetime& dt) {
  const auto fail = [&] {
    return std::unexpected(Error::arithmetic_overflow(detail(d, " + ", dt)));
  };
  if (!fits_signed_span(d)) return fail();
  std::int64_t secs = dt.timestamp();
  std::uint32_t nanos = dt.nanos();
  if (nanos >= kNanos) {
    // Within a leap second: stay in it when the duration does not reach its end.
    if (d.secs == 0 && (d.nanos == 0 || nanos + d.nanos < 2 * kNanos)) {
      if (auto r = Datetime::from_timestamp(secs, nanos + d.nanos)) return *r;
      return fail();
    }
    nanos -= kNanos;
  }
  std::uint32_t n = nanos + d.nanos;
  std::int64_t carry = 0;
  if (n >= kNanos) {
    n -= kNanos;
    carry = 1;
  }
  // The duration's seconds are below 2^63, the datetime's far from the limits: no overflow.
  const __int128 total = static_cast<__int128>(secs) + d.secs + carry;
  if (total > INT64_MAX || total < INT64_MIN) return fail();
  if (auto r = Datetime::from_timestamp(static_cast<std::int64_t>(total), n)) return *r;
  return fail();
}

std::expected<Datetime, Error> try_sub_duration(const Duration& d, const Datetime& dt) {
  const auto fail = [&] {
    return std::unexpected(Error::arithmetic_negative_overflow(detail(d, " - ", dt)));
  };
  if (!fits_signed_span(d)) return fail();
  const std::uint32_t nanos = dt.nanos();
  if (nanos >= kNanos && d.secs == 0 && d.nanos <= nanos - kNanos) {
    if (auto r = Datetime::from_timestamp(dt.timestamp(), nanos - d.nanos)) return *r;
    return fail();
  }
  // A leap second counts as the second it lasts when moving back out of it.
  if (auto r = dt.checked_sub(d)) return *r;
  return fail();
}

std::expected<Duration, Error> try_sub_datetime(const Datetime& left, const Datetime& right) {
  if (auto d = left.duration_since(right)) return *d;
  std::string s = left.to_rfc3339();
  s += " - ";
  right.append_rfc3339(s);
  return std::unexpected(Error::arithmetic_negative_overflow(std::move(s)));
}

}  // namespace mervik::val
