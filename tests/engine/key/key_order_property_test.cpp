// Random pairs of values: the key bytes order exactly as the values do, and every key reads back
// to an equal value whose key is the same bytes.
//
// The generator keeps away from the documented places where key order and value order part:
// datetimes of one second with fractions of different lengths, equal numbers of different kinds
// in the exact form, floats whose shortest text differs from their binary value, NaNs with the
// sign bit set, negative zero inside geometries, and polygons with interior rings. Each of those
// has its own test.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/key/value_key_codec.hpp"
#include "key_test_support.hpp"

namespace mervik::key {
namespace {

using val::Value;

class Generator {
 public:
  Generator(std::uint64_t seed, bool exact) : rng_(seed), exact_(exact) {}

  Value value(int depth = 0) {
    int pick = uniform(0, depth >= 3 ? 13 : 18);
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return Value(val::Null{});
      case 2:
        return Value(uniform(0, 1) == 1);
      case 3:
      case 4:
      case 5:
        return number();
      case 6:
      case 7:
        return Value(string());
      case 8:
        return Value(val::Duration{static_cast<std::uint64_t>(uniform(0, 3)),
                                   static_cast<std::uint32_t>(uniform(0, 2)) * 250'000'000u});
      case 9:
        return Value(datetime());
      case 10:
        return Value(uuid());
      case 11:
        return Value(val::Bytes(bytes()));
      case 12:
        return Value(val::Table{string()});
      case 13:
        return Value(val::File{string(), string()});
      case 14:
        return Value(array(depth));
      case 15:
        return Value(val::VecSet::from_values(array(depth)));
      case 16:
        return Value(object(depth));
      case 17:
        return Value(geometry(depth));
      default:
        if (uniform(0, 1) == 0) return Value(val::RecordId{string(), record_id_key(depth)});
        return Value(val::Range(bound(depth), bound(depth)));
    }
  }

  val::RecordIdKey record_id_key(int depth = 0) {
    switch (uniform(0, depth >= 3 ? 2 : 5)) {
      case 0:
        return val::RecordIdKey(static_cast<std::int64_t>(uniform(-3, 3)) * big_step());
      case 1:
        return val::RecordIdKey(string());
      case 2:
        return val::RecordIdKey(uuid());
      case 3:
        return val::RecordIdKey(array(depth));
      case 4:
        return val::RecordIdKey(object(depth));
      default: {
        auto b = [&]() {
          switch (uniform(0, 2)) {
            case 0:
              return val::Bound<val::RecordIdKey>::unbounded();
            case 1:
              return val::Bound<val::RecordIdKey>::included(record_id_key(depth + 1));
            default:
              return val::Bound<val::RecordIdKey>::excluded(record_id_key(depth + 1));
          }
        };
        auto start = b();
        return val::RecordIdKey(val::RecordIdKeyRange{std::move(start), b()});
      }
    }
  }

  // A value that shares most of `v`: parts are kept, changed a little, or replaced, so pairs
  // often differ only deep inside.
  Value similar(const Value& v, int depth = 0) {
    if (uniform(0, 5) == 0) return value(depth);
    switch (v.index()) {
      case Value::Index::Array:
        return Value(similar_items(*v.get_if<val::Array>(), depth));
      case Value::Index::Set:
        return Value(
            val::VecSet::from_values(similar_items(v.get_if<val::VecSet>()->elements(), depth)));
      case Value::Index::Object: {
        val::Object o;
        for (const auto& [k, item] : *v.get_if<val::Object>()) {
          if (uniform(0, 5) == 0) continue;
          val::Strand key = uniform(0, 5) == 0 ? string() : k;
          if (key.empty()) key = k;
          o.insert(std::move(key), similar(item, depth + 1));
        }
        return Value(std::move(o));
      }
      case Value::Index::Range: {
        const auto& r = *v.get_if<val::Range>();
        return Value(val::Range(similar_bound(r.start, depth), similar_bound(r.end, depth)));
      }
      case Value::Index::RecordId: {
        const auto& id = *v.get_if<val::RecordId>();
        return Value(
            val::RecordId{uniform(0, 3) == 0 ? string() : id.table, similar_key(id.key, depth)});
      }
      default:
        return uniform(0, 1) == 0 ? v : value(depth);
    }
  }

  val::RecordIdKey similar_key(const val::RecordIdKey& k, int depth = 0) {
    if (uniform(0, 5) == 0) return record_id_key(depth);
    if (const auto* a = k.as_array()) return val::RecordIdKey(similar_items(*a, depth));
    if (const auto* r = k.as_range()) {
      auto b = [&](const val::Bound<val::RecordIdKey>& bound) {
        const val::RecordIdKey* inner = bound.value();
        switch (uniform(0, 3)) {
          case 0:
            return val::Bound<val::RecordIdKey>::unbounded();
          case 1:
            return val::Bound<val::RecordIdKey>::included(inner ? similar_key(*inner, depth + 1)
                                                                : record_id_key(depth + 1));
          case 2:
            return val::Bound<val::RecordIdKey>::excluded(inner ? similar_key(*inner, depth + 1)
                                                                : record_id_key(depth + 1));
          default:
            return bound;
        }
      };
      auto start = b(r->start);
      return val::RecordIdKey(val::RecordIdKeyRange{std::move(start), b(r->end)});
    }
    return uniform(0, 1) == 0 ? k : record_id_key(depth);
  }

 private:
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  val::Array similar_items(const std::vector<Value>& items, int depth) {
    val::Array out;
    for (const auto& item : items) {
      if (uniform(0, 7) == 0) continue;
      out.push_back(uniform(0, 2) == 0 ? similar(item, depth + 1) : item);
    }
    if (uniform(0, 4) == 0 && depth < 3) out.push_back(value(depth + 1));
    return out;
  }

  val::Bound<Value> similar_bound(const val::Bound<Value>& bound, int depth) {
    const Value* inner = bound.value();
    switch (uniform(0, 3)) {
      case 0:
        return val::Bound<Value>::unbounded();
      case 1:
        return val::Bound<Value>::included(inner ? similar(*inner, depth + 1) : value(depth + 1));
      case 2:
        return val::Bound<Value>::excluded(inner ? similar(*inner, depth + 1) : value(depth + 1));
      default:
        return bound;
    }
  }

  std::int64_t big_step() {
    static const std::int64_t steps[] = {1, 1000, std::int64_t{1} << 40,
                                         std::numeric_limits<std::int64_t>::max() / 3};
    return steps[uniform(0, 3)];
  }

  Value number() {
    const double inf = std::numeric_limits<double>::infinity();
    if (exact_) {
      // One kind for finite numbers: equal values of different kinds differ in the kind byte.
      switch (uniform(0, 5)) {
        case 0:
          return Value::from_float(inf);
        case 1:
          return Value::from_float(-inf);
        case 2:
          return Value::from_float(std::numeric_limits<double>::quiet_NaN());
        default:
          return Value::from_int(uniform(-3, 3) * big_step());
      }
    }
    switch (uniform(0, 7)) {
      case 0:
        return Value::from_int(uniform(-20, 20));
      case 1:
        return Value::from_int(uniform(-3, 3) * big_step());
      case 2: {
        // Dyadic fractions: their shortest text is their exact value.
        double d = std::ldexp(static_cast<double>(uniform(-1000, 1000)), -uniform(0, 6));
        return Value::from_float(d);
      }
      case 3:
        return Value::from_float(uniform(0, 1) ? -0.0 : 0.0);
      case 4: {
        static const double specials[] = {inf,   -inf,   std::numeric_limits<double>::quiet_NaN(),
                                          1e300, -1e300, 1e-300};
        return Value::from_float(specials[uniform(0, 5)]);
      }
      default: {
        auto mantissa = static_cast<unsigned __int128>(uniform(0, 1'000'000));
        auto d = *val::Decimal::from_mantissa(mantissa, uniform(0, 1) == 1,
                                              static_cast<std::uint32_t>(uniform(0, 6)));
        // Trailing zeros would make 1.0 and 1 differ in bytes while equal in value.
        return Value::from_decimal(d.normalize());
      }
    }
  }

  val::Strand string() {
    // Fragment 4 stands for a zero byte.
    static const char* fragments[] = {"", "a", "b", "ab", "", "\x01", "\xC3\xA9", "z"};
    std::string s;
    int n = uniform(0, 3);
    for (int i = 0; i < n; ++i) {
      int p = uniform(0, 7);
      if (p == 4) {
        s.push_back('\0');
      } else {
        s += fragments[p];
      }
    }
    return val::Strand(s);
  }

  std::vector<std::uint8_t> bytes() {
    std::vector<std::uint8_t> b;
    int n = uniform(0, 3);
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(uniform(0, 3) * 85));
    return b;
  }

  val::Uuid uuid() {
    std::array<std::uint8_t, 16> b{};
    b[0] = static_cast<std::uint8_t>(uniform(0, 2));
    b[15] = static_cast<std::uint8_t>(uniform(0, 255));
    return val::Uuid(b);
  }

  val::Datetime datetime() {
    // Years 1000 to 9999; a fraction of nine digits always, so one second never mixes lengths.
    std::int64_t secs = std::int64_t{uniform(-30'000, 250'000)} * 1'000'000 + uniform(0, 2);
    auto nanos = static_cast<std::uint32_t>(uniform(0, 3) * 250'000'001 + 1);
    return *val::Datetime::from_timestamp(secs, nanos);
  }

  val::Array array(int depth) {
    val::Array a;
    int n = uniform(0, 3);
    for (int i = 0; i < n; ++i) a.push_back(value(depth + 1));
    return a;
  }

  val::Object object(int depth) {
    val::Object o;
    int n = uniform(0, 3);
    for (int i = 0; i < n; ++i) {
      val::Strand k = string();
      if (k.empty()) continue;  // an empty key cannot be read back
      o.insert(std::move(k), value(depth + 1));
    }
    return o;
  }

  double coordinate() {
    static const double coords[] = {-1e300, -2.5, -1.0, 0.0, 1.0, 2.5, 1e300};
    return coords[uniform(0, 6)];
  }
  val::Point point() { return {coordinate(), coordinate()}; }
  val::Line line(int min) {
    val::Line l;
    int n = uniform(min, 3);
    for (int i = 0; i < n; ++i) l.points.push_back(point());
    return l;
  }
  val::Polygon polygon() { return val::Polygon{line(1), {}}; }

  val::Geometry geometry(int depth) {
    switch (uniform(0, depth >= 3 ? 5 : 6)) {
      case 0:
        return val::Geometry(point());
      case 1:
        return val::Geometry(line(0));
      case 2:
        return val::Geometry(polygon());
      case 3:
        return val::Geometry(val::MultiPoint{line(0).points});
      case 4: {
        val::MultiLine m;
        for (int i = uniform(0, 2); i > 0; --i) m.lines.push_back(line(1));
        return val::Geometry(std::move(m));
      }
      case 5: {
        val::MultiPolygon m;
        for (int i = uniform(0, 2); i > 0; --i) m.polygons.push_back(polygon());
        return val::Geometry(std::move(m));
      }
      default: {
        val::GeometryCollection c;
        for (int i = uniform(0, 2); i > 0; --i) c.geometries.push_back(geometry(depth + 1));
        return val::Geometry(std::move(c));
      }
    }
  }

  val::Bound<Value> bound(int depth) {
    switch (uniform(0, 2)) {
      case 0:
        return val::Bound<Value>::unbounded();
      case 1:
        return val::Bound<Value>::included(value(depth + 1));
      default:
        return val::Bound<Value>::excluded(value(depth + 1));
    }
  }

  std::mt19937_64 rng_;
  bool exact_;
};

int sign(val::Ordering o) {
  return o == val::Ordering::Less ? -1 : (o == val::Ordering::Greater ? 1 : 0);
}
int sign(const Key& a, const Key& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

void check_form(KeyValueForm form, std::uint64_t seed) {
  Generator gen(seed, form == KeyValueForm::Exact);
  for (int i = 0; i < 10000; ++i) {
    Value a = gen.value();
    Value b = (i % 10 == 0) ? a : (i % 2 == 0 ? gen.similar(a) : gen.value());
    auto ka = encode_value_to_key(a, form);
    auto kb = encode_value_to_key(b, form);
    ASSERT_TRUE(ka) << ka.error().message();
    ASSERT_TRUE(kb) << kb.error().message();
    auto order = Value::cmp(a, b);
    ASSERT_NE(order, val::Ordering::Incomparable);
    ASSERT_EQ(sign(order), sign(*ka, *kb)) << test::to_hex(*ka) << "\n" << test::to_hex(*kb);
    auto back = decode_value_from_key(*ka, form);
    ASSERT_TRUE(back) << back.error().message() << "\n" << test::to_hex(*ka);
    ASSERT_TRUE(Value::eq(*back, a)) << test::to_hex(*ka);
    ASSERT_EQ(*encode_value_to_key(*back, form), *ka);
  }
}

TEST(KeyOrderProperty, IndexFormOrdersAsValues) {
  check_form(KeyValueForm::Index, 11);
}

TEST(KeyOrderProperty, ExactFormOrdersAsValues) {
  check_form(KeyValueForm::Exact, 12);
}

TEST(KeyOrderProperty, RecordIdKeysOrderAsKeys) {
  Generator gen(13, true);
  for (int i = 0; i < 10000; ++i) {
    val::RecordIdKey a = gen.record_id_key();
    val::RecordIdKey b = i % 2 == 0 ? gen.similar_key(a) : gen.record_id_key();
    auto ka = *encode_record_id_key_to_key(a, KeyValueForm::Exact);
    auto kb = *encode_record_id_key_to_key(b, KeyValueForm::Exact);
    ASSERT_EQ(sign(val::RecordIdKey::cmp(a, b)), sign(ka, kb)) << test::to_hex(ka) << "\n"
                                                               << test::to_hex(kb);
    auto back = decode_record_id_key_from_key(ka, KeyValueForm::Exact);
    ASSERT_TRUE(back);
    ASSERT_TRUE(val::RecordIdKey::eq(*back, a));
  }
}

// Datetimes of years 0 to 9999 order by time, except within one second when one fraction text
// begins the other (no fraction counting as the empty text): then the longer text sorts first.
TEST(KeyOrderProperty, DatetimesOrderByTimeOutsideTheDocumentedException) {
  std::mt19937_64 rng(14);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::uint32_t fractions[] = {0,         500'000'000, 500'001'000, 500'000'001,
                                     5'000'000, 123'456'789, 999'999'999, 1'000};
  auto fraction_text = [](const val::Datetime& d) {
    std::string t = d.to_rfc3339();
    auto dot = t.find('.');
    return dot == std::string::npos ? std::string() : t.substr(dot, t.size() - 1 - dot);
  };
  for (int i = 0; i < 4000; ++i) {
    auto make = [&]() {
      std::int64_t secs = std::int64_t{pick(0, 3)} + std::int64_t{pick(-10, 10)} * 86'400;
      return *val::Datetime::from_timestamp(secs, fractions[pick(0, 7)]);
    };
    val::Datetime a = make();
    val::Datetime b = make();
    Key ka = *encode_value_to_key(Value(a), KeyValueForm::Index);
    Key kb = *encode_value_to_key(Value(b), KeyValueForm::Index);
    std::string fa = fraction_text(a);
    std::string fb = fraction_text(b);
    bool parted =
        a.timestamp() == b.timestamp() && fa != fb && (fb.starts_with(fa) || fa.starts_with(fb));
    int time_order = a < b ? -1 : (b < a ? 1 : 0);
    if (parted) {
      ASSERT_EQ(sign(ka, kb), -time_order) << a.to_rfc3339() << " " << b.to_rfc3339();
    } else {
      ASSERT_EQ(sign(ka, kb), time_order) << a.to_rfc3339() << " " << b.to_rfc3339();
    }
  }
}

// Where the orders part for numbers: values equal in order, bytes apart, decide a composite.
TEST(KeyOrderProperty, EqualNumbersOfDifferentFormsDecideCompositesByTheirBytes) {
  // [1, 5] > [1.0dec, 3] as values, but the keys compare 1 with 1.0dec first.
  Value a(val::Array{test::int_value(1), test::int_value(5)});
  Value b(val::Array{test::decimal_value("1.0"), test::int_value(3)});
  EXPECT_EQ(Value::cmp(a, b), val::Ordering::Greater);
  EXPECT_LT(*encode_value_to_key(a, KeyValueForm::Index),
            *encode_value_to_key(b, KeyValueForm::Index));
  // A NaN with the sign bit set is below every number as a value, above them as a key.
  Value neg_nan = Value::from_float(-std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Value::cmp(neg_nan, test::int_value(0)), val::Ordering::Less);
  EXPECT_GT(*encode_value_to_key(neg_nan, KeyValueForm::Index),
            *encode_value_to_key(test::int_value(0), KeyValueForm::Index));
}

}  // namespace
}  // namespace mervik::key
