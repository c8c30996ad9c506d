#pragma once
// The building blocks of every stored form: variable-length unsigned integers (one byte up to 250,
// then FB/FC/FD followed by 2, 4 or 8 little-endian bytes), zig-zag signed integers, floats,
// booleans, texts, byte strings, options, sequences, enumerations, range bounds and revision
// headers. Readers never trust a count or length for storage: what they reserve is bounded by
// the input that remains.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/revision/reader.hpp"
#include "engine/revision/revision_error.hpp"
#include "engine/revision/writer.hpp"

namespace mervik::revision {

// ---- integers

// Shortest form always.
void write_varint(Buffer& out, std::uint64_t v);
// FE fails with IntegerOverflow, FF with InvalidIntegerEncoding (only the marker is consumed);
// longer forms than needed are accepted.
Result<std::uint64_t> read_varint(Reader& in);
// Read as a varint, then checked against the width (IntegerOverflow after the whole integer).
Result<std::uint16_t> read_varint_u16(Reader& in);
Result<std::uint32_t> read_varint_u32(Reader& in);

constexpr std::uint64_t zigzag_encode(std::int64_t n) {
  return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}
constexpr std::int64_t zigzag_decode(std::uint64_t u) {
  return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
}

void write_zigzag(Buffer& out, std::int64_t n);
Result<std::int64_t> read_zigzag(Reader& in);

// ---- fixed-width and small forms

// The bit pattern as it is: NaN payloads and the sign of zero survive.
void write_f64(Buffer& out, double v);
Result<double> read_f64(Reader& in);

void write_bool(Buffer& out, bool v);
// Any byte other than 0 or 1 fails with InvalidBoolValue carrying it.
Result<bool> read_bool(Reader& in);

// ---- texts and byte strings

void write_text(Buffer& out, std::string_view text);
// The text lent from the input, validated as UTF-8.
Result<std::string_view> read_text_view(Reader& in);
Result<std::string> read_text(Reader& in);
// Length and bytes with no UTF-8 check (skipping).
Result<void> skip_text(Reader& in);

void write_byte_string(Buffer& out, std::span<const std::uint8_t> bytes);
// A short input is the bare end-of-input error ("unexpected end of file").
Result<std::vector<std::uint8_t>> read_byte_string(Reader& in);

using Uuid16 = std::array<std::uint8_t, 16>;
void write_uuid16(Buffer& out, const Uuid16& bytes);
Result<Uuid16> read_uuid16(Reader& in);

// ---- options

inline void write_option_flag(Buffer& out, bool present) {
  out.push_back(present ? 1 : 0);
}
// 0 absent, 1 present; any other byte: "Invalid option value <b>".
Result<bool> read_option_flag(Reader& in);

template <class T, class F>
void write_option(Buffer& out, const std::optional<T>& v, F&& write) {
  write_option_flag(out, v.has_value());
  if (v) write(out, *v);
}

template <class F>
auto read_option(Reader& in, F&& read)
    -> Result<std::optional<typename std::invoke_result_t<F, Reader&>::value_type>> {
  using T = typename std::invoke_result_t<F, Reader&>::value_type;
  auto present = read_option_flag(in);
  if (!present) return fail(present.error());
  if (!*present) return std::optional<T>{};
  auto v = read(in);
  if (!v) return fail(v.error());
  return std::optional<T>{std::move(*v)};
}

// ---- sequences

// Storage to reserve ahead for `count` elements of at least `min_size` bytes each: never more
// than the remaining input can hold.
inline std::size_t bounded_reserve(std::uint64_t count, std::size_t remaining,
                                   std::size_t min_size = 1) {
  const std::uint64_t fit = remaining / std::max<std::size_t>(min_size, 1);
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, fit));
}

template <class Range, class F>
void write_sequence(Buffer& out, const Range& items, F&& write) {
  write_varint(out, static_cast<std::uint64_t>(std::size(items)));
  for (const auto& item : items) write(out, item);
}

template <class F>
auto read_sequence(Reader& in, F&& read)
    -> Result<std::vector<typename std::invoke_result_t<F, Reader&>::value_type>> {
  using T = typename std::invoke_result_t<F, Reader&>::value_type;
  auto count = read_varint(in);
  if (!count) return fail(count.error());
  std::vector<T> items;
  items.reserve(bounded_reserve(*count, in.remaining()));
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto item = read(in);
    if (!item) return fail(item.error());
    items.push_back(std::move(*item));
  }
  return items;
}

// ---- enumerations and revisions

inline void write_variant_index(Buffer& out, std::uint32_t index) {
  write_varint(out, index);
}
inline Result<std::uint32_t> read_variant_index(Reader& in) {
  return read_varint_u32(in);
}

inline void write_revision(Buffer& out, std::uint16_t revision) {
  write_varint(out, revision);
}
inline Result<std::uint16_t> read_revision(Reader& in) {
  return read_varint_u16(in);
}

// "Invalid revision `<rev>` for type `<type>`"
RevisionError invalid_revision(std::uint16_t revision, std::string_view type);
// "Invalid discriminant `<index>` for enum `<name>` revision `<rev>`"
RevisionError invalid_discriminant(std::uint32_t index, std::string_view enum_name,
                                   std::uint16_t revision);

// Reads the revision and checks it is one the type has.
Result<std::uint16_t> expect_revision(Reader& in, std::string_view type, std::uint16_t lowest,
                                      std::uint16_t highest);

// ---- durations and instants (bodies without a revision of their own)

// Seconds then nanoseconds. Nanoseconds of a second or more carry into the seconds; a carry that
// overflows the seconds fails with Deserialize "duration seconds overflow".
struct DurationParts {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;
  friend bool operator==(const DurationParts&, const DurationParts&) = default;
};
void write_duration_parts(Buffer& out, const DurationParts& d);
Result<DurationParts> read_duration_parts(Reader& in);

// Zig-zag whole seconds since the Unix epoch (rounded towards minus infinity), then nanoseconds.
struct InstantParts {
  std::int64_t secs = 0;
  std::uint32_t nanos = 0;
  friend bool operator==(const InstantParts&, const InstantParts&) = default;
};
// Within the years -262143 to 262142; nanoseconds up to 1999999999, a second or more only on a
// leap second (the 59th second of a minute).
bool instant_in_range(const InstantParts& t);
void write_instant_parts(Buffer& out, const InstantParts& t);
// Out of range fails with Deserialize "invalid datetime".
Result<InstantParts> read_instant_parts(Reader& in);

// ---- range bounds

// Wire numbering; it differs from the in-memory order.
enum class WireBound : std::uint8_t { Unbounded = 0, Included = 1, Excluded = 2 };

inline void write_bound_index(Buffer& out, WireBound b) {
  write_variant_index(out, static_cast<std::uint32_t>(b));
}
// Any index above 2: "Unknown variant index".
Result<WireBound> read_bound_index(Reader& in);
// A failure inside a bound's payload is replaced by Deserialize carrying its debug form.
inline RevisionError bound_payload_error(const RevisionError& inner) {
  return RevisionError::deserialize(inner.debug());
}

}  // namespace mervik::revision
