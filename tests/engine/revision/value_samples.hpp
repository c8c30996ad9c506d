#pragma once
// Random engine values for round-trip tests: every variant but closures, nested up to a depth,
// built so that decoding gives an equal value back (closed polygon rings, no NaN coordinates).

#include <random>
#include <string>

#include "engine/val/value.hpp"

namespace mervik::revision::testing {

inline std::string random_text(std::mt19937_64& rng) {
  static const char* const kWords[] = {
      "", "a", "b", "id", "name", "é", "日本", "x y", "a-long-field-name-over-23-bytes"};
  std::string s = kWords[rng() % std::size(kWords)];
  if (rng() % 3 == 0) s += std::to_string(rng() % 1000);
  return s;
}

inline val::Value random_scalar(std::mt19937_64& rng) {
  using val::Value;
  switch (rng() % 14) {
    case 0:
      return Value();
    case 1:
      return Value(val::Null{});
    case 2:
      return Value(rng() % 2 == 0);
    case 3:
      return Value::from_int(static_cast<std::int64_t>(rng()) >> (rng() % 64));
    case 4:
      return Value::from_float(static_cast<double>(static_cast<std::int64_t>(rng())) / 7.0);
    case 5: {
      auto d = val::Decimal::from_mantissa(rng() % 1000000007, rng() % 2 == 0,
                                           static_cast<std::uint32_t>(rng() % 29));
      return Value::from_decimal(*d);
    }
    case 6:
      return Value::from_string(random_text(rng));
    case 7:
      return Value(val::Duration{rng() % 100000, static_cast<std::uint32_t>(rng() % 1000000000)});
    case 8: {
      auto d =
          val::Datetime::from_timestamp(static_cast<std::int64_t>(rng() % 4000000000) - 2000000000,
                                        static_cast<std::uint32_t>(rng() % 1000000000));
      return Value(*d);
    }
    case 9: {
      std::array<std::uint8_t, 16> b{};
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      return Value(val::Uuid(b));
    }
    case 10: {
      std::vector<std::uint8_t> b(rng() % 5);
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      return Value(val::Bytes(std::move(b)));
    }
    case 11:
      return Value::from_table(random_text(rng));
    case 12:
      return Value(val::File{val::Strand(random_text(rng)), val::Strand(random_text(rng))});
    default: {
      val::Polygon p;
      p.exterior.points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
      if (rng() % 2) return Value(val::Geometry(val::Point{1.5, -2.0}));
      return Value(val::Geometry(std::move(p)));
    }
  }
}

inline val::Value random_value(std::mt19937_64& rng, int depth) {
  using val::Value;
  if (depth <= 0 || rng() % 3 == 0) return random_scalar(rng);
  const std::size_t n = rng() % 12;  // across the plain / indexed threshold
  switch (rng() % 5) {
    case 0: {
      val::Array a;
      for (std::size_t i = 0; i < n; ++i) a.push_back(random_value(rng, depth - 1));
      return Value(std::move(a));
    }
    case 1: {
      std::vector<Value> v;
      for (std::size_t i = 0; i < n; ++i) v.push_back(random_value(rng, depth - 1));
      return Value(val::VecSet::from_values(std::move(v)));
    }
    case 2: {
      val::Object o;
      for (std::size_t i = 0; i < n; ++i)
        o.insert(val::Strand(random_text(rng)), random_value(rng, depth - 1));
      return Value(std::move(o));
    }
    case 3: {
      val::RecordIdKey key = rng() % 2 ? val::RecordIdKey(static_cast<std::int64_t>(rng() % 100))
                                       : val::RecordIdKey(val::Strand(random_text(rng)));
      if (rng() % 3 == 0) {
        val::RecordIdKeyRange r{val::Bound<val::RecordIdKey>::included(key),
                                val::Bound<val::RecordIdKey>::unbounded()};
        key = val::RecordIdKey(std::move(r));
      } else if (rng() % 3 == 0) {
        key = val::RecordIdKey(val::Array{random_value(rng, depth - 1)});
      }
      return Value(val::RecordId{val::Strand(random_text(rng)), std::move(key)});
    }
    default:
      return Value(val::Range(val::Bound<Value>::excluded(random_value(rng, depth - 1)),
                              rng() % 2 ? val::Bound<Value>::unbounded()
                                        : val::Bound<Value>::included(random_scalar(rng))));
  }
}

}  // namespace mervik::revision::testing
