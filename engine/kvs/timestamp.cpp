#include "engine/kvs/timestamp.hpp"

#include <chrono>
#include <limits>

namespace mervik::kvs {

namespace {

std::array<std::uint8_t, 8> be_bytes(std::uint64_t v) {
  std::array<std::uint8_t, 8> out{};
  for (int i = 7; i >= 0; --i, v >>= 8) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
  return out;
}

UtcDateTime from_signed_nanos(std::int64_t ns) {
  std::int64_t secs = ns / 1'000'000'000;
  std::int64_t rem = ns % 1'000'000'000;
  if (rem < 0) {
    rem += 1'000'000'000;
    secs -= 1;
  }
  return UtcDateTime{secs, static_cast<std::uint32_t>(rem)};
}

}  // namespace

std::optional<UtcDateTime> NanosecondTimestamp::to_datetime() const {
  return from_signed_nanos(static_cast<std::int64_t>(nanos_));
}

std::optional<std::unique_ptr<BackendTimestamp>> NanosecondTimestamp::subtract_duration(
    std::uint64_t seconds, std::uint32_t nanos) const {
  if (seconds > std::numeric_limits<std::uint64_t>::max() / 1'000'000'000ull) return std::nullopt;
  const std::uint64_t whole = seconds * 1'000'000'000ull;
  if (whole > std::numeric_limits<std::uint64_t>::max() - nanos) return std::nullopt;
  const std::uint64_t d = whole + nanos;
  if (d > nanos_) return std::nullopt;
  return std::make_unique<NanosecondTimestamp>(nanos_ - d);
}

std::array<std::uint8_t, 8> NanosecondTimestamp::encode() const { return be_bytes(nanos_); }

std::unique_ptr<BackendTimestamp> NanosecondTimestampImpl::zero() const {
  return std::make_unique<NanosecondTimestamp>(0);
}

std::optional<std::unique_ptr<BackendTimestamp>> NanosecondTimestampImpl::from_versionstamp(
    u128 v) const {
  if (v > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return std::make_unique<NanosecondTimestamp>(static_cast<std::uint64_t>(v));
}

std::optional<std::unique_ptr<BackendTimestamp>> NanosecondTimestampImpl::from_datetime(
    UtcDateTime dt) const {
  if (dt.seconds < 0 || dt.nanos >= 1'000'000'000u) return std::nullopt;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (dt.seconds > kMax / 1'000'000'000) return std::nullopt;
  const std::int64_t whole = dt.seconds * 1'000'000'000;
  if (whole > kMax - static_cast<std::int64_t>(dt.nanos)) return std::nullopt;
  return std::make_unique<NanosecondTimestamp>(static_cast<std::uint64_t>(whole + dt.nanos));
}

KvsResult<std::unique_ptr<BackendTimestamp>> NanosecondTimestampImpl::decode(
    const std::uint8_t* data, std::size_t size) const {
  if (size != 8) return kvs_fail(KvsError::timestamp_invalid("encoded timestamp not a valid length"));
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | data[i];
  return std::make_unique<NanosecondTimestamp>(v);
}

std::optional<UtcDateTime> HlcTimestamp::to_datetime() const {
  const std::uint64_t ms = millis();
  return UtcDateTime{static_cast<std::int64_t>(ms / 1000),
                     static_cast<std::uint32_t>((ms % 1000) * 1'000'000)};
}

std::optional<std::unique_ptr<BackendTimestamp>> HlcTimestamp::subtract_duration(
    std::uint64_t seconds, std::uint32_t nanos) const {
  if (seconds > std::numeric_limits<std::uint64_t>::max() / 1000) return std::nullopt;
  const std::uint64_t d = seconds * 1000 + nanos / 1'000'000;
  const std::uint64_t ms = millis();
  if (d > ms) return std::nullopt;
  return std::make_unique<HlcTimestamp>(((ms - d) << 16) | (value_ & 0xFFFF));
}

std::array<std::uint8_t, 8> HlcTimestamp::encode() const { return be_bytes(value_); }

std::uint64_t HlcClock::next() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  const std::uint64_t wall = ms < 0 ? 0 : static_cast<std::uint64_t>(ms) << 16;
  std::uint64_t last = last_.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint64_t next = wall > last ? wall : last + 1;
    if (last_.compare_exchange_weak(last, next, std::memory_order_acq_rel)) return next;
  }
}

}  // namespace mervik::kvs
