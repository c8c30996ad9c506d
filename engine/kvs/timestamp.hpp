#pragma once
// Timestamps of the storage interface. `BackendTimestampImpl` is a store's codec: it makes
// `BackendTimestamp` values from numbers, date-times and encoded bytes. The storage
// adapter's values are `NanosecondTimestamp`s (nanoseconds since 1970-01-01T00:00:00Z);
// the interface's default `timestamp` operation yields `HlcTimestamp`s (Unix milliseconds
// shifted left 16 bits plus a 16-bit counter) drawn from an `HlcClock`.
//
// Timestamps are immutable values. HlcClock is thread-safe.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/kvs/kvs_error.hpp"

namespace mervik::kvs {

using u128 = unsigned __int128;

// A UTC instant: whole seconds since the epoch (rounded down) and the non-negative
// nanosecond remainder.
struct UtcDateTime {
  std::int64_t seconds = 0;
  std::uint32_t nanos = 0;
  bool operator==(const UtcDateTime&) const = default;
};

class BackendTimestamp {
 public:
  virtual ~BackendTimestamp() = default;
  // Identifies the implementation the value belongs to.
  virtual u128 type_key() const = 0;
  virtual u128 to_versionstamp() const = 0;
  // Nothing when the instant is not representable.
  virtual std::optional<UtcDateTime> to_datetime() const = 0;
  virtual std::optional<std::unique_ptr<BackendTimestamp>> subtract_duration(
      std::uint64_t seconds, std::uint32_t nanos) const = 0;
  virtual std::array<std::uint8_t, 8> encode() const = 0;
};

class BackendTimestampImpl {
 public:
  virtual ~BackendTimestampImpl() = default;
  virtual u128 type_key() const = 0;
  virtual std::unique_ptr<BackendTimestamp> zero() const = 0;
  virtual std::optional<std::unique_ptr<BackendTimestamp>> from_versionstamp(u128 v) const = 0;
  virtual std::optional<std::unique_ptr<BackendTimestamp>> from_datetime(UtcDateTime dt) const = 0;
  virtual KvsResult<std::unique_ptr<BackendTimestamp>> decode(const std::uint8_t* data,
                                                              std::size_t size) const = 0;
};

class NanosecondTimestamp final : public BackendTimestamp {
 public:
  static constexpr u128 kTypeKey = (u128{0x6e616e6f5f74696dull} << 64) | 0x657374616d700001ull;

  explicit NanosecondTimestamp(std::uint64_t nanos) : nanos_(nanos) {}
  std::uint64_t value() const { return nanos_; }

  u128 type_key() const override { return kTypeKey; }
  u128 to_versionstamp() const override { return nanos_; }
  std::optional<UtcDateTime> to_datetime() const override;
  std::optional<std::unique_ptr<BackendTimestamp>> subtract_duration(
      std::uint64_t seconds, std::uint32_t nanos) const override;
  std::array<std::uint8_t, 8> encode() const override;

 private:
  std::uint64_t nanos_;
};

// The storage adapter's codec: stateless.
class NanosecondTimestampImpl final : public BackendTimestampImpl {
 public:
  static constexpr u128 kTypeKey = (u128{0x6e616e6f5f696d70ull} << 64) | 0x6c00000000000001ull;

  u128 type_key() const override { return kTypeKey; }
  std::unique_ptr<BackendTimestamp> zero() const override;
  std::optional<std::unique_ptr<BackendTimestamp>> from_versionstamp(u128 v) const override;
  // Nothing before the epoch or after 2262-04-11T23:47:16.854775807Z.
  std::optional<std::unique_ptr<BackendTimestamp>> from_datetime(UtcDateTime dt) const override;
  // Exactly 8 bytes big-endian, else TimestampInvalid "encoded timestamp not a valid length".
  KvsResult<std::unique_ptr<BackendTimestamp>> decode(const std::uint8_t* data,
                                                      std::size_t size) const override;
};

class HlcTimestamp final : public BackendTimestamp {
 public:
  static constexpr u128 kTypeKey = (u128{0x686c635f74696d65ull} << 64) | 0x7374616d70000001ull;

  explicit HlcTimestamp(std::uint64_t value) : value_(value) {}
  std::uint64_t value() const { return value_; }
  std::uint64_t millis() const { return value_ >> 16; }

  u128 type_key() const override { return kTypeKey; }
  u128 to_versionstamp() const override { return value_; }
  std::optional<UtcDateTime> to_datetime() const override;
  // Whole milliseconds; the counter is kept; nothing below 0.
  std::optional<std::unique_ptr<BackendTimestamp>> subtract_duration(
      std::uint64_t seconds, std::uint32_t nanos) const override;
  std::array<std::uint8_t, 8> encode() const override;

 private:
  std::uint64_t value_;
};

// Strictly increasing hybrid logical clock values: the wall clock's milliseconds << 16, or
// the last value + 1 when the wall clock has not moved past it.
class HlcClock {
 public:
  std::uint64_t next();

 private:
  std::atomic<std::uint64_t> last_{0};
};

}  // namespace mervik::kvs
