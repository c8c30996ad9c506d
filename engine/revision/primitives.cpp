#include "engine/revision/primitives.hpp"

#include <bit>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "engine/revision/utf8.hpp"

namespace mervik::revision {

void write_varint(Buffer& out, std::uint64_t v) {
  if (v <= 250) {
    out.push_back(static_cast<std::uint8_t>(v));
  } else if (v <= 0xFFFF) {
    out.push_back(251);
    put_u16_le(out, static_cast<std::uint16_t>(v));
  } else if (v <= 0xFFFFFFFF) {
    out.push_back(252);
    put_u32_le(out, static_cast<std::uint32_t>(v));
  } else {
    out.push_back(253);
    put_u64_le(out, v);
  }
}

Result<std::uint64_t> read_varint(Reader& in) {
  auto first = in.take_byte();
  if (!first) return fail(first.error());
  switch (*first) {
    case 251: {
      auto v = in.read_u16_le();
      if (!v) return fail(v.error());
      return *v;
    }
    case 252: {
      auto v = in.read_u32_le();
      if (!v) return fail(v.error());
      return *v;
    }
    case 253:
      return in.read_u64_le();
    case 254:
      return fail(error::IntegerOverflow{});
    case 255:
      return fail(error::InvalidIntegerEncoding{});
    default:
      return *first;
  }
}

Result<std::uint16_t> read_varint_u16(Reader& in) {
  auto v = read_varint(in);
  if (!v) return fail(v.error());
  if (*v > 0xFFFF) return fail(error::IntegerOverflow{});
  return static_cast<std::uint16_t>(*v);
}

Result<std::uint32_t> read_varint_u32(Reader& in) {
  auto v = read_varint(in);
  if (!v) return fail(v.error());
  if (*v > 0xFFFFFFFF) return fail(error::IntegerOverflow{});
  return static_cast<std::uint32_t>(*v);
}

void write_zigzag(Buffer& out, std::int64_t n) {
  write_varint(out, zigzag_encode(n));
}

Result<std::int64_t> read_zigzag(Reader& in) {
  auto v = read_varint(in);
  if (!v) return fail(v.error());
  return zigzag_decode(*v);
}

void write_f64(Buffer& out, double v) {
  put_u64_le(out, std::bit_cast<std::uint64_t>(v));
}

Result<double> read_f64(Reader& in) {
  auto bits = in.read_u64_le();
  if (!bits) return fail(bits.error());
  return std::bit_cast<double>(*bits);
}

void write_bool(Buffer& out, bool v) {
  out.push_back(v ? 1 : 0);
}

Result<bool> read_bool(Reader& in) {
  auto b = in.take_byte();
  if (!b) return fail(b.error());
  if (*b > 1) return fail(error::InvalidBoolValue{*b});
  return *b == 1;
}

void write_text(Buffer& out, std::string_view text) {
  write_varint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

Result<std::string_view> read_text_view(Reader& in) {
  auto len = read_varint(in);
  if (!len) return fail(len.error());
  if (*len > in.remaining()) {
    in.clear();
    return fail(RevisionError::eof());
  }
  auto bytes = in.take(static_cast<std::size_t>(*len));
  if (!bytes) return fail(bytes.error());
  if (auto bad = validate_utf8(*bytes)) return fail(error::Utf8Error{*bad});
  return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

Result<std::string> read_text(Reader& in) {
  auto view = read_text_view(in);
  if (!view) return fail(view.error());
  return std::string(*view);
}

Result<void> skip_text(Reader& in) {
  auto len = read_varint(in);
  if (!len) return fail(len.error());
  if (*len > in.remaining()) {
    in.clear();
    return fail(RevisionError::eof());
  }
  return in.skip(static_cast<std::size_t>(*len));
}

void write_byte_string(Buffer& out, std::span<const std::uint8_t> bytes) {
  write_varint(out, bytes.size());
  put_bytes(out, bytes);
}

Result<std::vector<std::uint8_t>> read_byte_string(Reader& in) {
  auto len = read_varint(in);
  if (!len) return fail(len.error());
  if (*len > in.remaining()) {
    in.clear();
    return fail(RevisionError::eof_bare());
  }
  auto bytes = in.take(static_cast<std::size_t>(*len));
  if (!bytes) return fail(bytes.error());
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void write_uuid16(Buffer& out, const Uuid16& bytes) {
  put_bytes(out, bytes);
}

Result<Uuid16> read_uuid16(Reader& in) {
  auto bytes = in.take(16);
  if (!bytes) return fail(bytes.error());
  Uuid16 out;
  std::memcpy(out.data(), bytes->data(), 16);
  return out;
}

Result<bool> read_option_flag(Reader& in) {
  auto b = in.take_byte();
  if (!b) return fail(b.error());
  if (*b == 0) return false;
  if (*b == 1) return true;
  return fail(RevisionError::deserialize(fmt::format("Invalid option value {}", *b)));
}

RevisionError invalid_revision(std::uint16_t revision, std::string_view type) {
  return RevisionError::deserialize(
      fmt::format("Invalid revision `{}` for type `{}`", revision, type));
}

RevisionError invalid_discriminant(std::uint32_t index, std::string_view enum_name,
                                   std::uint16_t revision) {
  return RevisionError::deserialize(fmt::format(
      "Invalid discriminant `{}` for enum `{}` revision `{}`", index, enum_name, revision));
}

Result<std::uint16_t> expect_revision(Reader& in, std::string_view type, std::uint16_t lowest,
                                      std::uint16_t highest) {
  auto rev = read_revision(in);
  if (!rev) return fail(rev.error());
  if (*rev < lowest || *rev > highest) return fail(invalid_revision(*rev, type));
  return *rev;
}

void write_duration_parts(Buffer& out, const DurationParts& d) {
  write_varint(out, d.secs);
  write_varint(out, d.nanos);
}

Result<DurationParts> read_duration_parts(Reader& in) {
  auto secs = read_varint(in);
  if (!secs) return fail(secs.error());
  auto nanos = read_varint_u32(in);
  if (!nanos) return fail(nanos.error());
  DurationParts d{*secs, *nanos};
  if (d.nanos >= 1'000'000'000u) {
    const std::uint64_t carry = d.nanos / 1'000'000'000u;
    if (d.secs > std::numeric_limits<std::uint64_t>::max() - carry) {
      return fail(RevisionError::deserialize("duration seconds overflow"));
    }
    d.secs += carry;
    d.nanos %= 1'000'000'000u;
  }
  return d;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr std::int64_t kFirstDay = days_from_civil(-262143, 1, 1);
constexpr std::int64_t kLastDay = days_from_civil(262142, 12, 31);

}  // namespace

bool instant_in_range(const InstantParts& t) {
  std::int64_t days = t.secs / 86400;
  std::int64_t sod = t.secs % 86400;
  if (sod < 0) {
    sod += 86400;
    days -= 1;
  }
  if (days < kFirstDay || days > kLastDay) return false;
  if (t.nanos > 1'999'999'999u) return false;
  if (t.nanos >= 1'000'000'000u && sod % 60 != 59) return false;
  return true;
}

void write_instant_parts(Buffer& out, const InstantParts& t) {
  write_zigzag(out, t.secs);
  write_varint(out, t.nanos);
}

Result<InstantParts> read_instant_parts(Reader& in) {
  auto secs = read_zigzag(in);
  if (!secs) return fail(secs.error());
  auto nanos = read_varint_u32(in);
  if (!nanos) return fail(nanos.error());
  InstantParts t{*secs, *nanos};
  if (!instant_in_range(t)) return fail(RevisionError::deserialize("invalid datetime"));
  return t;
}

Result<WireBound> read_bound_index(Reader& in) {
  auto index = read_variant_index(in);
  if (!index) return fail(index.error());
  if (*index > 2) return fail(RevisionError::deserialize("Unknown variant index"));
  return static_cast<WireBound>(*index);
}

}  // namespace mervik::revision
