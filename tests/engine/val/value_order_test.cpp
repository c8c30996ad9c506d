#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/val/value.hpp"

namespace mervik::val {
namespace {

Value I(std::int64_t i) {
  return Value::from_int(i);
}
Value F(double f) {
  return Value::from_float(f);
}
Value D(const char* t) {
  return Value::from_decimal(Decimal::parse(t).value());
}
Value S(std::string_view s) {
  return Value::from_string(s);
}
Value A(std::vector<Value> v) {
  return Value(Array(std::move(v)));
}
Value SetOf(std::vector<Value> v) {
  return Value(VecSet::from_values(std::move(v)));
}
Value Obj(std::vector<std::pair<const char*, Value>> entries) {
  Object o;
  for (auto& [k, v] : entries) o.insert(k, std::move(v));
  return Value(std::move(o));
}
Value Pt(double x, double y) {
  return Value(Geometry(Point{x, y}));
}
Value Rid(const char* table, RecordIdKey key) {
  return Value(RecordId{table, std::move(key)});
}
Value Rng(Bound<Value> s, Bound<Value> e) {
  return Value(Range(std::move(s), std::move(e)));
}
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One value of each variant, in variant order.
std::vector<Value> one_of_each() {
  std::vector<Value> v;
  v.emplace_back(None{});
  v.emplace_back(Null{});
  v.emplace_back(true);
  v.push_back(I(1));
  v.push_back(S("a"));
  v.emplace_back(Duration::from_secs(1));
  v.emplace_back(Datetime());
  v.emplace_back(Uuid::max());
  v.push_back(A({}));
  v.push_back(SetOf({}));
  v.push_back(Obj({}));
  v.push_back(Pt(0, 0));
  v.emplace_back(Bytes());
  v.push_back(Value::from_table("t"));
  v.push_back(Rid("t", RecordIdKey(std::int64_t{1})));
  v.emplace_back(File{"b", "k"});
  v.emplace_back(*Regex::parse("a"));
  v.push_back(Rng(Bound<Value>(), Bound<Value>()));
  v.emplace_back(Closure(Closure::Builtin{}));
  return v;
}

TEST(ValueOrder, KindsOrderByVariantIndex) {
  const auto values = one_of_each();
  ASSERT_EQ(values.size(), Value::kVariantCount);
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(values[i].index()), i);
    for (std::size_t j = 0; j < values.size(); ++j) {
      const Ordering want = i < j ? Ordering::Less : (i > j ? Ordering::Greater : Ordering::Equal);
      EXPECT_EQ(Value::cmp(values[i], values[j]), want) << i << " " << j;
    }
  }
}

struct Case {
  Value a;
  Value b;
  Ordering expected;
};

TEST(ValueOrder, WithinKinds) {
  const std::string z1("a\0b", 3);
  const std::string z2("a\0", 2);
  std::vector<Case> cases;
  cases.push_back({I(1), F(1.0), Ordering::Equal});
  cases.push_back({I(1), D("1.0"), Ordering::Equal});
  cases.push_back({F(-0.0), F(0.0), Ordering::Equal});
  cases.push_back({F(kNaN), F(kNaN), Ordering::Equal});
  cases.push_back({F(kNaN), I(INT64_MAX), Ordering::Greater});
  cases.push_back({I(1), S("1"), Ordering::Less});
  cases.push_back({S(z2), S(z1), Ordering::Less});
  cases.push_back({S(z1), S("a"), Ordering::Greater});
  cases.push_back({A({I(1), I(2)}), A({I(1), I(2), I(0)}), Ordering::Less});
  cases.push_back({A({I(1), I(3)}), A({I(1), I(2), I(5)}), Ordering::Greater});
  cases.push_back({A({}), A({None{}}), Ordering::Less});
  cases.push_back({A({A({I(1), A({I(2)})})}), A({A({I(1), A({I(3)})})}), Ordering::Less});
  cases.push_back({A({Pt(kNaN, 0), I(1)}), A({Pt(1, 0), I(0)}), Ordering::Incomparable});
  // Sets move past an incomparable pair where arrays stop at it.
  cases.push_back({SetOf({Pt(kNaN, 0), Value::from_table("a")}),
                   SetOf({Pt(1, 0), Value::from_table("b")}), Ordering::Less});
  cases.push_back({Obj({{"a", I(1)}}), Obj({{"b", I(0)}}), Ordering::Less});
  cases.push_back({Obj({{"a", I(1)}}), Obj({{"a", I(1)}, {"b", I(0)}}), Ordering::Less});
  cases.push_back({Obj({{"a", Pt(kNaN, 0)}, {"b", I(1)}}), Obj({{"a", Pt(0, 0)}, {"b", I(0)}}),
                   Ordering::Greater});
  cases.push_back({Pt(1, kNaN), Pt(1, 2), Ordering::Incomparable});
  cases.push_back({Pt(kNaN, 1), Pt(2, 1), Ordering::Incomparable});
  cases.push_back({Pt(1, kNaN), Pt(2, 0), Ordering::Less});  // x decides before the NaN
  cases.push_back(
      {Rid("a", RecordIdKey(Strand("z"))), Rid("b", RecordIdKey(std::int64_t{0})), Ordering::Less});
  cases.push_back(
      {Rid("a", RecordIdKey(std::int64_t{9})), Rid("a", RecordIdKey(Strand("0"))), Ordering::Less});
  cases.push_back(
      {Rid("a", RecordIdKey(RecordIdKeyRange{Bound<RecordIdKey>(), Bound<RecordIdKey>()})),
       Rid("a",
           RecordIdKey(RecordIdKeyRange{Bound<RecordIdKey>::included(RecordIdKey(std::int64_t{0})),
                                        Bound<RecordIdKey>()})),
       Ordering::Less});
  cases.push_back({Rng(Bound<Value>::included(I(1)), Bound<Value>::excluded(I(2))),
                   Rng(Bound<Value>::included(I(1)), Bound<Value>::included(I(2))),
                   Ordering::Greater});
  cases.push_back({Rng(Bound<Value>(), Bound<Value>::included(I(9))),
                   Rng(Bound<Value>::included(I(0)), Bound<Value>()), Ordering::Less});
  cases.push_back(
      {Value(Closure(Closure::Builtin{})), Value(Closure(Closure::Builtin{})), Ordering::Equal});
  cases.push_back({Value(File{"a", "z"}), Value(File{"b", "a"}), Ordering::Less});
  cases.push_back({Value(Duration{1, 5}), Value(Duration{1, 4}), Ordering::Greater});
  cases.push_back({Value(Bytes(std::vector<std::uint8_t>{0xFF})),
                   Value(Bytes(std::vector<std::uint8_t>{0x00, 0x01})), Ordering::Greater});
  for (const auto& c : cases) {
    EXPECT_EQ(Value::cmp(c.a, c.b), c.expected) << c.a.to_sql() << " vs " << c.b.to_sql();
    EXPECT_EQ(Value::cmp(c.b, c.a), reverse(c.expected)) << c.b.to_sql() << " vs " << c.a.to_sql();
  }
}

// Random values built from awkward leaves; total_cmp must be a strict weak order and agree with
// cmp wherever cmp answers.
class Gen {
 public:
  explicit Gen(unsigned seed) : rng_(seed) {}
  Value value(int depth) {
    const int pick = static_cast<int>(rng_() % (depth > 0 ? 16 : 11));
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return I(static_cast<std::int64_t>(rng_() % 5) - 2);
      case 2: {
        const double fs[] = {0.0, -0.0, 0.5, 1.0, -1.0, kNaN, -kNaN, 1e300, 0.1};
        return F(fs[rng_() % 9]);
      }
      case 3: {
        const char* ds[] = {"0", "1.0", "0.5", "-1", "0.1", "2.00"};
        return D(ds[rng_() % 6]);
      }
      case 4: {
        const std::string ss[] = {"", "a", std::string("a\0", 2), "b", "\xC3\xA9"};
        return S(ss[rng_() % 5]);
      }
      case 5:
        return Value(rng_() % 2 == 0);
      case 6: {
        const double cs[] = {0.0, 1.0, kNaN};
        return Pt(cs[rng_() % 3], cs[rng_() % 3]);
      }
      case 7:
        return Value::from_table(rng_() % 2 ? "a" : "b");
      case 8:
        return Value(Null{});
      case 9:
        return Value(Closure(Closure::Builtin{}));
      case 10:
        return Rid("t", RecordIdKey(static_cast<std::int64_t>(rng_() % 3)));
      case 11: {
        std::vector<Value> v;
        for (unsigned i = rng_() % 3; i > 0; --i) v.push_back(value(depth - 1));
        return A(std::move(v));
      }
      case 12: {
        std::vector<Value> v;
        for (unsigned i = rng_() % 3; i > 0; --i) v.push_back(value(depth - 1));
        return SetOf(std::move(v));
      }
      case 13: {
        Object o;
        for (unsigned i = rng_() % 3; i > 0; --i)
          o.insert(rng_() % 2 ? "x" : "y", value(depth - 1));
        return Value(std::move(o));
      }
      case 14: {
        std::vector<Value> v;
        for (unsigned i = rng_() % 2; i > 0; --i) v.push_back(value(depth - 1));
        return Rid("t", RecordIdKey(Array(std::move(v))));
      }
      default: {
        auto bound = [this, depth]() {
          switch (rng_() % 3) {
            case 0:
              return Bound<Value>::included(value(depth - 1));
            case 1:
              return Bound<Value>::excluded(value(depth - 1));
            default:
              return Bound<Value>();
          }
        };
        Bound<Value> s = bound();
        Bound<Value> e = bound();
        return Rng(std::move(s), std::move(e));
      }
    }
  }

 private:
  std::mt19937 rng_;
};

TEST(ValueOrder, TotalOrderIsAStrictWeakOrder) {
  Gen gen(20240501);
  std::vector<Value> values;
  for (int i = 0; i < 140; ++i) values.push_back(gen.value(3));
  const auto sign = [](std::weak_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); };
  const std::size_t n = values.size();
  std::vector<int> table(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      table[i * n + j] = sign(Value::total_cmp(values[i], values[j]));
      const Ordering partial = Value::cmp(values[i], values[j]);
      if (partial != Ordering::Incomparable) {
        EXPECT_EQ(static_cast<int>(partial), table[i * n + j])
            << values[i].to_sql() << " | " << values[j].to_sql();
      }
    }
  }
  for (std::size_t a = 0; a < n; ++a) {
    ASSERT_EQ(table[a * n + a], 0) << values[a].to_sql();
    for (std::size_t b = 0; b < n; ++b) {
      ASSERT_EQ(table[a * n + b], -table[b * n + a]);
      for (std::size_t c = 0; c < n; ++c) {
        const int ab = table[a * n + b];
        const int bc = table[b * n + c];
        const int ac = table[a * n + c];
        if (ab <= 0 && bc <= 0) {
          ASSERT_LE(ac, 0) << values[a].to_sql() << " | " << values[b].to_sql() << " | "
                           << values[c].to_sql();
        }
        if (ab == 0 && bc == 0) {
          ASSERT_EQ(ac, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace mervik::val
