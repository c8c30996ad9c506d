#include "engine/types/engine_value_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace mervik::types {
namespace {

using val::Value;

Value I(std::int64_t i) {
  return Value::from_int(i);
}
Value S(std::string_view s) {
  return Value::from_string(s);
}
Value A(std::vector<Value> v) {
  return Value(val::Array(std::move(v)));
}
Value O(std::vector<std::pair<std::string, Value>> entries) {
  val::Object o;
  for (auto& [k, v] : entries) o.insert(val::Strand(k), std::move(v));
  return Value(std::move(o));
}
Value closure() {
  return Value(val::Closure(val::Closure::Builtin{nullptr}));
}
Value file(std::string_view bucket, std::string_view key) {
  return Value(val::File{val::Strand(bucket), val::Strand(key)});
}

// Random engine values of every variant but Closure, nesting at most `depth` levels. File keys
// begin with "/" so that the round trip keeps them unchanged.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  Value value(int depth) {
    const int pick = below(depth > 0 ? 18 : 13);
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return Value(val::Null{});
      case 2:
        return Value(below(2) == 1);
      case 3:
        return Value(number());
      case 4:
        return Value(text());
      case 5:
        return Value(val::Duration{static_cast<std::uint64_t>(rng_()),
                                   static_cast<std::uint32_t>(below(1'000'000'000))});
      case 6: {
        const std::int64_t lo = val::Datetime::min().timestamp();
        const auto span = static_cast<std::uint64_t>(val::Datetime::max().timestamp() - lo);
        const auto secs = lo + static_cast<std::int64_t>(rng_() % span);
        const auto nanos = static_cast<std::uint32_t>(below(1'000'000'000));
        return Value(*val::Datetime::from_timestamp(secs, nanos));
      }
      case 7: {
        std::array<std::uint8_t, 16> b{};
        for (auto& x : b) x = static_cast<std::uint8_t>(rng_());
        return Value(val::Uuid(b));
      }
      case 8:
        return Value(geometry(2));
      case 9: {
        std::vector<std::uint8_t> b(below(40));
        for (auto& x : b) x = static_cast<std::uint8_t>(rng_());
        return Value(val::Bytes(std::move(b)));
      }
      case 10:
        return Value(val::Table{text()});
      case 11:
        return file(text().view(), "/" + text().to_string());
      case 12: {
        static const char* const kPatterns[] = {"a+b", "^x.*$", "[0-9]{2,3}", "(a|b)c?"};
        return Value(*val::Regex::parse(kPatterns[below(4)]));
      }
      case 13:
        return A(values(depth - 1));
      case 14:
        return Value(val::VecSet::from_values(values(depth - 1)));
      case 15:
        return Value(object(depth - 1));
      case 16:
        return Value(val::Range(bound(depth - 1), bound(depth - 1)));
      default:
        return Value(val::RecordId{text(), key(depth - 1)});
    }
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  val::Number number() {
    switch (below(5)) {
      case 0:
        return val::Number::from_int(static_cast<std::int64_t>(rng_()));
      case 1:
        return val::Number::from_float(
            std::ldexp(static_cast<double>(rng_() >> 11), below(120) - 80));
      case 2:
        return val::Number::from_float(below(2) ? NAN : -0.0);
      case 3:
        return val::Number::from_decimal(*val::Decimal::parse(std::to_string(below(100000)) + "." +
                                                              std::to_string(below(1000))));
      default:
        return val::Number::from_int(below(5));
    }
  }
  val::Strand text() {
    static const char kChars[] = "abcAB/_- ";
    std::string s;
    const int n = below(4) == 0 ? 24 + below(20) : below(8);
    for (int i = 0; i < n; ++i) s.push_back(kChars[below(9)]);
    return val::Strand(s);
  }
  val::Geometry geometry(int depth) {
    auto point = [&] { return val::Point{static_cast<double>(below(1000)) / 8, -1.5 * below(9)}; };
    auto line = [&] {
      val::Line l;
      for (int i = below(4); i >= 0; --i) l.points.push_back(point());
      return l;
    };
    switch (below(depth > 0 ? 7 : 6)) {
      case 0:
        return point();
      case 1:
        return line();
      case 2:
        return val::Polygon{line(), {line(), line()}};
      case 3:
        return val::MultiPoint{{point(), point()}};
      case 4:
        return val::MultiLine{{line(), line()}};
      case 5:
        return val::MultiPolygon{{val::Polygon{line(), {}}}};
      default: {
        val::GeometryCollection c;
        for (int i = below(3); i >= 0; --i) c.geometries.push_back(geometry(depth - 1));
        return c;
      }
    }
  }
  std::vector<Value> values(int depth) {
    std::vector<Value> out;
    for (int i = below(5); i > 0; --i) out.push_back(value(depth));
    return out;
  }
  val::Object object(int depth) {
    val::Object o;
    for (int i = below(5); i > 0; --i) o.insert(text(), value(depth));
    return o;
  }
  val::Bound<Value> bound(int depth) {
    switch (below(3)) {
      case 0:
        return val::Bound<Value>::included(value(depth));
      case 1:
        return val::Bound<Value>::excluded(value(depth));
      default:
        return val::Bound<Value>::unbounded();
    }
  }
  val::Bound<val::RecordIdKey> key_bound(int depth) {
    switch (below(3)) {
      case 0:
        return val::Bound<val::RecordIdKey>::included(key(depth));
      case 1:
        return val::Bound<val::RecordIdKey>::excluded(key(depth));
      default:
        return val::Bound<val::RecordIdKey>::unbounded();
    }
  }
  val::RecordIdKey key(int depth) {
    switch (below(depth > 0 ? 6 : 3)) {
      case 0:
        return val::RecordIdKey(static_cast<std::int64_t>(rng_()));
      case 1:
        return val::RecordIdKey(text());
      case 2:
        return val::RecordIdKey(val::Uuid::max());
      case 3:
        return val::RecordIdKey(values(depth));
      case 4:
        return val::RecordIdKey(object(depth));
      default:
        return val::RecordIdKey(val::RecordIdKeyRange{key_bound(depth - 1), key_bound(depth - 1)});
    }
  }

  std::mt19937_64 rng_;
};

TEST(EngineValueConversion, RandomValuesSurviveTheRoundTrip) {
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    Generator gen(seed);
    const Value original = gen.value(4);
    auto pub = into_public(original);
    ASSERT_TRUE(pub.has_value()) << "seed " << seed;
    const Value back = from_public(std::move(*pub));
    ASSERT_EQ(back.to_sql(), original.to_sql()) << "seed " << seed;
    // The query text can hide differences (NaN payloads); compare the values as well.
    if (Value::eq(original, original)) {
      EXPECT_TRUE(Value::eq(back, original)) << "seed " << seed;
    }
  }
}

TEST(EngineValueConversion, ClosureAnywhereFailsWithItsMessage) {
  std::vector<std::pair<const char*, Value>> cases;
  cases.emplace_back("top level", closure());
  cases.emplace_back("last array element", A({I(1), S("x"), closure()}));
  cases.emplace_back("set element", Value(val::VecSet::from_values({closure()})));
  cases.emplace_back("object value", O({{"a", I(1)}, {"z", A({closure()})}}));
  cases.emplace_back("range end", Value(val::Range(val::Bound<Value>::unbounded(),
                                                   val::Bound<Value>::excluded(closure()))));
  cases.emplace_back("record-id array key",
                     Value(val::RecordId{"t", val::RecordIdKey(val::Array{I(1), closure()})}));
  val::Object key_object;
  key_object.insert("k", O({{"deep", closure()}}));
  cases.emplace_back("record-id object key",
                     Value(val::RecordId{"t", val::RecordIdKey(std::move(key_object))}));
  for (auto& [what, v] : cases) {
    auto out = into_public(std::move(v));
    ASSERT_FALSE(out.has_value()) << what;
    EXPECT_EQ(out.error().message(), "Closure values cannot be converted to public value") << what;
  }
}

TEST(EngineValueConversion, ArrayWithoutClosureKeepsOrder) {
  auto out = into_public(A({I(3), S("b"), I(1)}));
  ASSERT_TRUE(out.has_value());
  const auto& a = std::get<PublicArray>(out->inner);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_TRUE(eq(a[0], PublicValue::from_int(3)));
  EXPECT_TRUE(eq(a[1], PublicValue(std::string("b"))));
  EXPECT_TRUE(eq(a[2], PublicValue::from_int(1)));
}

TEST(EngineValueConversion, FileKeysGainALeadingSlashOnTheWayOut) {
  struct Case {
    const char* key;
    const char* want;
  };
  for (const Case& c : {Case{"photos/a.png", "/photos/a.png"}, Case{"/a", "/a"}, Case{"", "/"},
                        Case{"a/b", "/a/b"}}) {
    auto out = into_public(file("bkt", c.key));
    ASSERT_TRUE(out.has_value());
    const auto& f = std::get<File>(out->inner);
    EXPECT_EQ(f.bucket, "bkt");
    EXPECT_EQ(f.key, c.want) << c.key;
    // Coming back nothing is added or removed.
    const Value back = from_public(std::move(*out));
    EXPECT_EQ(back.get_if<val::File>()->key.view(), c.want);
  }
  const Value in = from_public(PublicValue(File{"b", "no/slash"}));
  EXPECT_EQ(in.get_if<val::File>()->key.view(), "no/slash");
}

TEST(EngineValueConversion, TextsBecomeInlineStrandsBelowTwentyFourBytes) {
  const Value short_text = from_public(PublicValue(std::string(23, 'x')));
  const Value long_text = from_public(PublicValue(std::string(24, 'x')));
  EXPECT_TRUE(short_text.get_if<val::Strand>()->is_inline());
  EXPECT_TRUE(long_text.get_if<val::Strand>()->is_heap());
  EXPECT_EQ(long_text.get_if<val::Strand>()->view(), std::string(24, 'x'));
}

TEST(EngineValueConversion, ObjectKeysComeOutInByteOrderBothWays) {
  auto out = into_public(O({{"b", I(1)}, {"a", I(2)}, {"B", I(3)}, {"\xc3\xa9", I(4)}}));
  ASSERT_TRUE(out.has_value());
  std::vector<std::string> keys;
  for (const auto& [k, v] : std::get<PublicObject>(out->inner).entries) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "\xc3\xa9"}));

  const Value back = from_public(std::move(*out));
  std::vector<std::string> engine_keys;
  for (const auto& [k, v] : *back.get_if<val::Object>()) engine_keys.push_back(k.to_string());
  EXPECT_EQ(engine_keys, keys);
}

TEST(EngineValueConversion, SetsAreReorderedByEachSidesOrder) {
  // The engine orders Duration before Bytes, the public order Bytes before Duration.
  const Value set(val::VecSet::from_values(
      {Value(val::Bytes(std::vector<std::uint8_t>{1})), Value(val::Duration{5, 0}), I(1)}));
  auto out = into_public(set);
  ASSERT_TRUE(out.has_value());
  const auto& values = std::get<PublicSet>(out->inner).values();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[1].index(), PublicValue::kBytes);
  EXPECT_EQ(values[2].index(), PublicValue::kDuration);
  const Value back = from_public(std::move(*out));
  EXPECT_TRUE(Value::eq(back, set));
  EXPECT_EQ(back.get_if<val::VecSet>()->elements()[1].index(), Value::Index::Duration);
}

TEST(EngineValueConversion, RangeBoundKindsSurviveBothWays) {
  const Value r(val::Range(val::Bound<Value>::unbounded(), val::Bound<Value>::excluded(I(9))));
  auto out = into_public(r);
  ASSERT_TRUE(out.has_value());
  const PublicRange& pr = *std::get<Box<PublicRange>>(out->inner);
  EXPECT_TRUE(std::holds_alternative<Unbounded>(pr.start));
  ASSERT_TRUE(std::holds_alternative<Excluded<PublicValue>>(pr.end));
  const Value back = from_public(std::move(*out));
  EXPECT_EQ(back.to_sql(), "..9");
}

TEST(EngineValueConversion, RecordIdRangeKeyOfArraysConvertsEveryElement) {
  val::RecordIdKeyRange kr{val::Bound<val::RecordIdKey>::included(val::Array{I(1), S("a")}),
                           val::Bound<val::RecordIdKey>::excluded(val::Array{I(2), S("b")})};
  const Value rid(val::RecordId{"t", val::RecordIdKey(std::move(kr))});
  auto out = into_public(rid);
  ASSERT_TRUE(out.has_value());
  const auto& key = std::get<PublicRecordId>(out->inner).key;
  const auto& range = *std::get<Box<PublicRecordIdKeyRange>>(key.inner);
  const auto& start =
      std::get<PublicArray>(std::get<Included<PublicRecordIdKey>>(range.start).value.inner);
  const auto& end =
      std::get<PublicArray>(std::get<Excluded<PublicRecordIdKey>>(range.end).value.inner);
  ASSERT_EQ(start.size(), 2u);
  ASSERT_EQ(end.size(), 2u);
  EXPECT_TRUE(eq(end[1], PublicValue(std::string("b"))));
  EXPECT_TRUE(Value::eq(from_public(std::move(*out)), rid));
}

TEST(EngineValueConversion, DeepNestingNeedsNoStack) {
  // Deeper than a recursive conversion could go on an 8 MiB stack.
  constexpr int kDepth = 50'000;
  Value v = I(7);
  for (int i = 0; i < kDepth; ++i) {
    val::Array a;
    a.push_back(std::move(v));
    v = Value(std::move(a));
  }
  auto out = into_public(std::move(v));
  ASSERT_TRUE(out.has_value());
  Value back = from_public(std::move(*out));
  int depth = 0;
  const Value* cur = &back;
  while (const auto* a = cur->get_if<val::Array>()) {
    cur = &a->front();
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_TRUE(Value::eq(*cur, I(7)));
}

}  // namespace
}  // namespace mervik::types
