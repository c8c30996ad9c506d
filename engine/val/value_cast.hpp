#pragma once
// Casts: the explicit conversions of the query language to one kind. Unlike a coercion, a cast
// parses text and converts between kinds. Every cast consumes its input; on failure the input,
// unchanged, travels back inside the CastError (`InvalidKind` naming the target kind, or
// `RangeSizeLimit` for range expansions).
//
//   cast_to_bool      Bool; the texts "true" and "false" exactly                        "bool"
//   cast_to_i64       Int; whole Float (saturating); whole Decimal in range; int text    "int"
//   cast_to_float     any Number (a Decimal to the nearest double); float text          "float"
//   cast_to_decimal   Int; finite Float in range; Decimal; decimal text, normalised     "decimal"
//   cast_to_number    any Number; int text as Int, else float text as Float            "number"
//   cast_to_uuid      Uuid; UUID text (hyphenated, simple, braced, urn:uuid:)          "uuid"
//   cast_to_range     Range; an Array [a, b] as a..b (b excluded)                      "range"
//   cast_to_array     Array; Set in order; Bytes as Ints; integer Range expanded       "array"
//   cast_to_point     point Geometry; an Array of two Numbers                          "point"
//   cast_to_regex     Regex; a String that compiles ("\/" read as "/")                 "regex"
//   cast_to_datetime  Datetime; datetime text                                          "datetime"
//   cast_to_duration  Duration; duration literal text                                  "duration"
//   cast_to_record_id RecordId; record-id text in its simple forms                     "record"
//   cast_to_geometry  any Geometry                                                     "geometry"
//   cast_to_file      File                                                             "file"
//   to_bytes          Bytes; a String's UTF-8; an Array of byte numbers or byte texts  "bytes"
//   to_sql_string     plain text of any value; Bytes must be UTF-8                     "string"
//
// A range expands to at most the generation allocation limit plus one integers; an open or
// larger range fails with `RangeSizeLimit`, carrying the range with integer bounds.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/val/cast_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

std::expected<bool, CastError> cast_to_bool(Value v);
std::expected<std::int64_t, CastError> cast_to_i64(Value v);
std::expected<double, CastError> cast_to_float(Value v);
std::expected<Decimal, CastError> cast_to_decimal(Value v);
std::expected<Number, CastError> cast_to_number(Value v);
std::expected<Uuid, CastError> cast_to_uuid(Value v);
std::expected<Range, CastError> cast_to_range(Value v);
std::expected<Array, CastError> cast_to_array(Value v);
std::expected<Point, CastError> cast_to_point(Value v);
std::expected<Regex, CastError> cast_to_regex(Value v);
std::expected<Datetime, CastError> cast_to_datetime(Value v);
std::expected<Duration, CastError> cast_to_duration(Value v);
std::expected<RecordId, CastError> cast_to_record_id(Value v);
std::expected<Geometry, CastError> cast_to_geometry(Value v);
std::expected<File, CastError> cast_to_file(Value v);
std::expected<Bytes, CastError> to_bytes(Value v);
std::expected<std::string, CastError> to_sql_string(Value v);

// The text rules of the casts, shared with the cast predicate.
// An optional single "+" or "-", then ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> parse_int_text(std::string_view text) noexcept;
// An optional sign, then digits with an optional point and exponent (at least one digit before
// the exponent), or inf, infinity or nan in any case. Out-of-range magnitudes give an infinity
// or a zero.
std::optional<double> parse_float_text(std::string_view text) noexcept;
// Plain decimal text, else scientific notation when the text holds "e" or "E"; normalised.
std::optional<Decimal> parse_decimal_text(std::string_view text) noexcept;
// An Int by the integer rule, else a Float by the float rule.
std::optional<Number> parse_number_text(std::string_view text) noexcept;
// A regular expression from pattern text, a backslash before "/" dropped.
std::optional<Regex> compile_regex_text(std::string_view text);
// The byte an element of a byte array stands for: a Number 0..255 that is whole, or a text of
// decimal digits (optional "+") of that value.
std::optional<std::uint8_t> byte_of(const Value& element) noexcept;
// Whether the bytes are valid UTF-8.
bool is_utf8(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace mervik::val
