#pragma once
// Stored records for the walk tests: the revision-2 record envelope around a data value, and a
// small revision-1 writer (the engine writes revision 2 only, but reads old data of revision 1).

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/revision/primitives.hpp"
#include "engine/revision/value_codec.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec::testing {

using revision::Buffer;

// 02, the payload length, the offsets 8 and 9, no metadata (00), then the data value.
inline Buffer rev2_record(const Buffer& data) {
  Buffer record{2};
  revision::put_u32_le(record, static_cast<std::uint32_t>(9 + data.size()));
  revision::put_u32_le(record, 8);
  revision::put_u32_le(record, 9);
  record.push_back(0);
  revision::put_bytes(record, data);
  return record;
}

inline Buffer rev2_record(const val::Value& data) {
  return rev2_record(revision::value_to_bytes(data).value());
}

// The revision-1 form of None, Null, Bool, Int, String, Array and Object values; nothing for
// the other kinds.
inline bool write_rev1(Buffer& out, const val::Value& v) {
  using I = val::Value::Index;
  revision::write_varint(out, 1);
  revision::write_varint(out, static_cast<std::uint64_t>(v.index()));
  switch (v.index()) {
    case I::None:
    case I::Null:
      return true;
    case I::Bool:
      out.push_back(*v.get_if<bool>() ? 1 : 0);
      return true;
    case I::Number: {
      const auto* i = v.get_if<val::Number>()->as_int();
      if (!i) return false;
      revision::write_varint(out, 1);
      revision::write_varint(out, 0);
      revision::write_zigzag(out, *i);
      return true;
    }
    case I::String:
      revision::write_text(out, v.get_if<val::Strand>()->view());
      return true;
    case I::Array: {
      const auto& a = *v.get_if<val::Array>();
      revision::write_varint(out, 1);
      revision::write_varint(out, a.size());
      for (const auto& e : a) {
        if (!write_rev1(out, e)) return false;
      }
      return true;
    }
    case I::Object: {
      const auto& o = *v.get_if<val::Object>();
      revision::write_varint(out, 1);
      revision::write_varint(out, o.size());
      for (const auto& [k, e] : o) {
        revision::write_text(out, k.view());
        if (!write_rev1(out, e)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

inline std::optional<Buffer> rev1_bytes(const val::Value& v) {
  Buffer out;
  if (!write_rev1(out, v)) return std::nullopt;
  return out;
}

// A revision-1 record: its revision, then the data value in its revision-1 form.
inline std::optional<Buffer> rev1_record(const val::Value& data) {
  Buffer out{1};
  if (!write_rev1(out, data)) return std::nullopt;
  return out;
}

inline val::Value object(std::vector<std::pair<std::string, val::Value>> entries) {
  val::Object o;
  for (auto& [k, v] : entries) o.insert(val::Strand(k), std::move(v));
  return val::Value(std::move(o));
}

inline val::Value array(std::vector<val::Value> items) {
  return val::Value(val::Array(std::move(items)));
}

// Values for comparisons: every scalar kind the conditions meet, with near neighbours (1, 1.0,
// 1dec; equal texts) so that equal and ordered pairs are frequent, and small collections.
inline val::Value random_value(std::mt19937_64& rng, int depth = 1) {
  using val::Value;
  static const char* const kTexts[] = {"", "a", "ab", "b", "é", "a-text-longer-than-23-bytes"};
  switch (rng() % 13) {
    case 0:
      return Value();
    case 1:
      return Value(val::Null{});
    case 2:
      return Value(rng() % 2 == 0);
    case 3:
    case 4:
      return Value::from_int(static_cast<std::int64_t>(rng() % 5) - 2);
    case 5:
      return Value::from_float(static_cast<double>(rng() % 9) / 2.0 - 2.0);
    case 6:
      return Value::from_decimal(*val::Decimal::from_mantissa(
          rng() % 5, rng() % 2 == 0, static_cast<std::uint32_t>(rng() % 2)));
    case 7:
    case 8:
      return Value::from_string(kTexts[rng() % std::size(kTexts)]);
    case 9:
      return Value(val::Duration{rng() % 3, 0});
    case 10:
      return Value(val::Geometry(val::Point{static_cast<double>(rng() % 2), 0.0}));
    case 11:
      if (depth > 0) {
        val::Array a;
        for (std::size_t i = rng() % 3; i > 0; --i) a.push_back(random_value(rng, depth - 1));
        return Value(std::move(a));
      }
      return Value::from_int(0);
    default:
      if (depth > 0) {
        val::Object o;
        for (std::size_t i = rng() % 3; i > 0; --i) {
          o.insert(val::Strand(kTexts[rng() % std::size(kTexts)]), random_value(rng, depth - 1));
        }
        return Value(std::move(o));
      }
      return Value::from_string("x");
  }
}

}  // namespace mervik::exec::testing
