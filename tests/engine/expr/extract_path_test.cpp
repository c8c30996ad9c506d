// Reading along fixed paths without evaluation.

#include <gtest/gtest.h>

#include "engine/expr/extract_path.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

TEST(ExtractPath, Table) {
  auto dec = [](const char* t) {
    return std::vector<Part>{
        Part(Part::Value{make_number_literal(val::Number::from_decimal(*val::Decimal::parse(t)))})};
  };
  struct Case {
    Value value;
    std::vector<Part> path;
    Value expected;
  };
  const Value abc = A({I(10), I(20), I(30)});
  const Case cases[] = {
      {O({{"a", I(1)}}), P(""), O({{"a", I(1)}})},
      {O({{"a", I(1)}}), P("a"), I(1)},
      {O({{"b", I(1)}}), P("a"), N()},
      {A({O({{"a", I(1)}}), O({{"a", I(2)}}), I(3)}), P("a"), A({I(1), I(2), N()})},
      {SetOf({O({{"a", I(2)}}), O({{"a", I(1)}}), O({{"a", I(2)}, {"b", I(0)}})}), P("a"),
       SetOf({I(1), I(2)})},
      {O({{"b", I(2)}, {"a", I(1)}}), P("[*]"), A({I(1), I(2)})},
      {A({A({I(1), I(2)}), A({I(3)})}), P("[*][^]"), A({I(1), I(3)})},
      {abc, P("[5]"), N()},
      {abc, P("[-1]"), N()},
      {abc, P("[1.9]"), I(20)},
      {abc, dec("-2"), I(10)},
      {O({{"3", S("x")}}), P("[3]"), S("x")},
      {O({{"a", I(1)}}), P("[3]"), N()},
      {A({}), P("[^]"), N()},
      {A({}), P("[$]"), N()},
      {SetOf({}), P("[^]"), N()},
      {abc, P("[$]"), I(30)},
      {SetOf({I(3), I(1)}), P("[^]"), I(1)},
      // Parts that need evaluation are applied to every element and give NONE there.
      {A({O({{"a", I(1)}}), O({{"a", I(2)}})}), std::vector<Part>{Part(Part::Where{E("a > 1")})},
       A({N(), N()})},
      {N(), P("a"), N()},
      {Nul(), P("a"), N()},
      {I(5), P("a"), N()},
      {S("text"), P("[0]"), N()},
      {Rid("person", std::int64_t{1}), P("name"), N()},
      {O({{"a", O({{"b", A({I(7), I(8)})}})}}), P("a.b[1]"), I(8)},
  };
  for (const auto& c : cases) {
    const Value got = extract_path(c.value, c.path);
    EXPECT_TRUE(Value::eq(got, c.expected))
        << c.value.to_sql() << " along " << Idiom(c.path).to_sql() << " gave " << got.to_sql();
  }
}

TEST(ExtractPath, DeepValuesUseNoStack) {
  // Fields over arrays nested far beyond any stack's reach fan out without recursion.
  Value v = O({{"a", I(1)}});
  for (int i = 0; i < 200000; ++i) v = Wrap(std::move(v));
  Value got = extract_path(v, P("a"));
  for (int i = 0; i < 200000; ++i) {
    ASSERT_TRUE(got.is_array());
    Value inner = std::move(got.get_if<val::Array>()->front());
    got = std::move(inner);
  }
  EXPECT_TRUE(Value::eq(got, I(1)));
}

}  // namespace
}  // namespace mervik::expr
