// Plain writes and removals along paths.

#include <gtest/gtest.h>

#include "engine/expr/value_cut.hpp"
#include "engine/expr/value_put.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

TEST(Put, Table) {
  struct Case {
    Value value;
    std::vector<Part> path;
    Value expected;
  };
  const Value x = S("x");
  const Case cases[] = {
      {I(1), P(""), x},
      {N(), P("a.b"), O({{"a", O({{"b", x}})}})},
      {Nul(), P("a"), O({{"a", x}})},
      {O({{"a", Nul()}}), P("a.b"), O({{"a", O({{"b", x}})}})},
      {A({}), P("[0]"), A({})},
      {A({I(1), I(2), I(3)}), P("[5]"), A({I(1), I(2), I(3)})},
      {A({I(1), I(2), I(3)}), P("[1]"), A({I(1), x, I(3)})},
      {A({O({}), O({{"a", I(1)}})}), P("a"), A({O({{"a", x}}), O({{"a", x}})})},
      {A({I(1), I(2)}), P("[*]"), A({x, x})},
      {A({I(1), I(2)}), P("[^]"), A({x, I(2)})},
      {A({I(1), I(2)}), P("[$]"), A({I(1), x})},
      {A({}), P("[$]"), A({})},
      {O({}), P("[3]"), O({{"3", x}})},
      {O({{"a", I(1)}, {"b", I(2)}}), P("[*]"), O({{"a", x}, {"b", x}})},
      {N(), P("[^]"), O({})},
      {I(5), P("a"), I(5)},
      {S("s"), P("a"), S("s")},
      {Rid("person", std::int64_t{1}), P("a"), Rid("person", std::int64_t{1})},
      {O({{"a", I(1)}}), P("a.b"), O({{"a", I(1)}})},
      // A negative index is out of range on an array; on an object it names 2^64 - 1.
      {A({I(1)}), P("[-1]"), A({I(1)})},
      {O({}), P("[-1]"), O({{"18446744073709551615", x}})},
      // Parts that need evaluation change nothing on objects, and fan out over arrays.
      {O({}), std::vector<Part>{Part(Part::Where{E("c")})}, O({})},
      {A({A({O({})})}), P("a"), A({A({O({{"a", x}})})})},
  };
  for (const auto& c : cases) {
    Value v = c.value;
    put(v, c.path, x);
    EXPECT_TRUE(Value::eq(v, c.expected))
        << c.value.to_sql() << " at " << Idiom(c.path).to_sql() << " gave " << v.to_sql();
  }
}

TEST(Put, LookupWritesUnderItsText) {
  Lookup l;
  l.what.push_back(LookupSubject::Table{"knows", std::nullopt});
  const std::vector<Part> path{Part(Part::Lookup{val::Box<Lookup>(l)}), Part::field("n")};
  Value v = O({{"->knows", N()}});
  put(v, path, I(1));
  EXPECT_TRUE(Value::eq(v, O({{"->knows", O({{"n", I(1)}})}}))) << v.to_sql();
  Value c = v;
  cut(c, path);  // removal ignores lookups
  EXPECT_TRUE(Value::eq(c, v));
}

TEST(Cut, Table) {
  struct Case {
    Value value;
    std::vector<Part> path;
    Value expected;
  };
  const Value abc = A({I(1), I(2), I(3)});
  const Case cases[] = {
      {abc, P("[$]"), A({I(1), I(2)})},
      {abc, P("[^]"), A({I(2), I(3)})},
      {abc, P("[1]"), A({I(1), I(3)})},
      {abc, P("[7]"), abc},
      {abc, P("[*]"), A({})},
      {A({}), P("[$]"), A({})},
      {O({{"a", I(1)}, {"b", I(2)}}), P("[*]"), O({})},
      {O({{"a", I(1)}}), P("b"), O({{"a", I(1)}})},
      {O({{"a", I(1)}, {"b", I(2)}}), P("b"), O({{"a", I(1)}})},
      {O({{"3", I(1)}}), P("[3]"), O({})},
      {N(), P("a"), N()},
      {Nul(), P("a"), Nul()},
      {I(4), P("a"), I(4)},
      {A({O({{"a", I(1)}, {"b", I(2)}}), O({{"a", I(3)}}), I(5)}), P("a"),
       A({O({{"b", I(2)}}), O({}), I(5)})},
      {O({{"a", A({O({{"x", I(1)}, {"y", I(2)}})})}}), P("a[*].x"),
       O({{"a", A({O({{"y", I(2)}})})}})},
      {O({{"a", A({I(1), I(2)})}}), P("a[$]"), O({{"a", A({I(1)})}})},
      {O({{"a", A({A({I(1), I(2)})})}}), P("a[^][^]"), O({{"a", A({A({I(2)})})}})},
  };
  for (const auto& c : cases) {
    Value v = c.value;
    cut(v, c.path);
    EXPECT_TRUE(Value::eq(v, c.expected))
        << c.value.to_sql() << " at " << Idiom(c.path).to_sql() << " gave " << v.to_sql();
  }
}

TEST(PutCut, DeepValuesUseNoStack) {
  Value v = O({});
  for (int i = 0; i < 200000; ++i) v = Wrap(std::move(v));
  put(v, P("a"), I(1));
  cut(v, P("a"));
  const Value* at = &v;
  for (int i = 0; i < 200000; ++i) at = &at->get_if<val::Array>()->front();
  EXPECT_TRUE(Value::eq(*at, O({})));
}

}  // namespace
}  // namespace mervik::expr
