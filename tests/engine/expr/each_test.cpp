// Expansion of paths into the concrete paths a value holds.

#include <gtest/gtest.h>

#include "engine/expr/value_each.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

std::vector<std::string> texts(const std::vector<Idiom>& idioms) {
  std::vector<std::string> out;
  for (const auto& i : idioms) out.push_back(i.to_sql());
  return out;
}

TEST(Each, Table) {
  using L = std::vector<std::string>;
  struct Case {
    Value value;
    std::vector<Part> path;
    L expected;
  };
  const Value a12 = O({{"a", A({I(1), I(2)})}});
  const Case cases[] = {
      {I(1), P(""), L{""}},
      {N(), P(""), L{""}},
      {O({{"a", N()}}), P("a"), L{"a"}},
      {O({}), P("a"), L{}},
      {a12, P("a[*]"), L{"a[0]", "a[1]"}},
      {a12, P("a[$]"), L{"a[1]"}},
      {a12, P("a[^]"), L{"a[0]"}},
      {a12, P("a[0]"), L{"a[0]"}},
      {a12, P("a[5]"), L{}},
      // A field on an array is consumed by the array: each element's position stands for it.
      {A({O({{"b", I(1)}}), O({{"b", I(2)}})}), P("b"), L{"[0]", "[1]"}},
      {SetOf({I(1), I(2), I(3)}), P("[$]"), L{"[$]"}},
      {SetOf({I(1), I(2), I(3)}), P("[*]"), L{"[0]", "[1]", "[2]"}},
      {O({{"b", I(1)}, {"a", I(2)}}), P("[*]"), L{"a", "b"}},
      {O({{"a", O({{"y", I(1)}, {"x", I(2)}})}}), P("a.*"), L{"a.x", "a.y"}},
      {A({A({I(1)}), A({I(2), I(3)})}), P("[*][*]"), L{"[0][0]", "[1][0]", "[1][1]"}},
      {I(1), P("a"), L{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts(each(c.value, c.path)), c.expected)
        << c.value.to_sql() << " " << Idiom(c.path).to_sql();
  }
}

TEST(Each, IndexPartsKeepTheirWrittenForm) {
  auto flt = [](double f) {
    return std::vector<Part>{Part(Part::Value{make_number_literal(val::Number::from_float(f))})};
  };
  const Value v = A({I(1), I(2), I(3)});
  const auto at19 = each(v, flt(1.9));
  ASSERT_EQ(at19.size(), 1u);
  EXPECT_EQ(at19.front(), Idiom(flt(1.9)));
  EXPECT_EQ(each(v, flt(-1.0)).size(), 1u);
  // Index parts made by the expansion hold integer literals.
  const auto all = each(v, P("[*]"));
  EXPECT_EQ(all[2].parts.front().as_index(), 2u);
}

}  // namespace
}  // namespace mervik::expr
