// Writing and deleting along paths.

#include <gtest/gtest.h>

#include "engine/expr/value_del.hpp"
#include "engine/expr/value_set.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

struct Case {
  Value value;
  std::vector<Part> path;
  Value expected;
};

std::vector<Part> with(std::vector<Part> a, std::vector<Part> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Part index_of(Value v) {
  return Part(Part::Value{Const(v.to_sql(), v)});
}

const Value kNew = S("new");

TEST(Set, Table) {
  TestServices services;
  const PathEnv env{services};
  using B = val::Bound<Value>;
  const Part where_gt1(Part::Where{FieldIs("x > 1", "x", [](const Value& v) { return gt(v, 1); })});
  const Value xs = A({O({{"x", I(1)}}), O({{"x", I(2)}}), O({{"x", I(3)}})});
  const Value p1 = Rid("person", std::int64_t{1});
  const std::vector<Case> cases = {
      {I(5), P(""), kNew},
      {N(), P("a.b"), O({{"a", O({{"b", kNew}})}})},
      {Nul(), P("a.b"), O({{"a", O({{"b", kNew}})}})},
      // A record link is replaced, never followed.
      {O({{"owner", p1}}), P("owner.name"), O({{"owner", O({{"name", kNew}})}})},
      {O({}), P("a.b"), O({{"a", O({{"b", kNew}})}})},
      {O({}), P("a[*]"), O({{"a", N()}})},
      {O({{"a", I(1)}}), P("a.b"), O({{"a", I(1)}})},
      {A({I(1), I(2)}), P("[*]"), A({kNew, kNew})},
      {A({O({{"a", I(1)}}), I(5), N()}), P("a"), A({O({{"a", kNew}}), I(5), O({{"a", kNew}})})},
      {A({I(1), I(2)}), {index_of(I(1))}, A({I(1), kNew})},
      {A({I(1), I(2)}), {index_of(F(1.0))}, A({I(1), kNew})},
      {A({I(1), I(2)}), {index_of(I(2))}, A({I(1), I(2)})},
      {A({I(1), I(2)}), {index_of(I(-1))}, A({I(1), I(2)})},
      {A({I(1), I(2)}), {index_of(F(1.5))}, A({I(1), I(2)})},
      {A({I(1), I(2)}), P("[$]"), A({I(1), kNew})},
      {A({}), P("[^]"), A({})},
      {A({}), P("[$]"), A({})},
      {O({}), {index_of(I(1))}, O({{"1", kNew}})},
      {O({}), {index_of(N())}, O({{"NONE", kNew}})},
      {N(), {index_of(N())}, N()},
      {N(), {index_of(I(2))}, O({{"2", kNew}})},
      {N(), with(P("a"), {index_of(p1)}), O({{"a", O({{"person:1", kNew}})}})},
      {N(), with(P("a"), {index_of(Rng(B::included(I(1)), B::included(I(3))))}),
       O({{"a", O({{"1..=3", kNew}})}})},
      {A({I(0), I(1), I(2), I(3)}),
       {index_of(Rng(B::included(I(1)), B::excluded(I(3))))},
       A({I(0), kNew, kNew, I(3)})},
      {A({I(0), I(1), I(2), I(3)}),
       {index_of(Rng(B::included(I(1)), B::included(I(5))))},
       A({I(0), I(1), I(2), I(3)})},
      {xs, with({where_gt1}, P("y")),
       A({O({{"x", I(1)}}), O({{"x", I(2)}, {"y", kNew}}), O({{"x", I(3)}, {"y", kNew}})})},
      {xs, with({where_gt1}, with(P("[0]"), P("y"))),
       A({O({{"x", I(1)}}), O({{"x", I(2)}, {"y", kNew}}), O({{"x", I(3)}})})},
      {xs, {where_gt1}, A({O({{"x", I(1)}}), kNew, kNew})},
      {O({{"a", I(1)}}), {where_gt1}, O({{"a", I(1)}})},
      {SetOf({I(1)}), {where_gt1}, SetOf({I(1)})},
      {O({{"a", I(1)}}), P("..."), O({{"a", I(1)}})},
      {O({{"a", I(1)}}), P(".?"), O({{"a", I(1)}})},
      {O({}), P("a.?"), O({{"a", N()}})},
      // Writing through the first element of a set keeps the set ordered and distinct.
      {SetOf({I(1), I(5)}), P("[^]"), SetOf({I(5), kNew})},
      {SetOf({I(1), I(5)}), P("[$]"), SetOf({I(1), kNew})},
  };
  for (const auto& c : cases) {
    Value v = c.value;
    const auto r = set(v, env, c.path, kNew);
    ASSERT_TRUE(r) << c.value.to_sql() << " " << Idiom(c.path).to_sql() << ": "
                   << r.error().message();
    EXPECT_TRUE(Value::eq(v, c.expected))
        << c.value.to_sql() << " at " << Idiom(c.path).to_sql() << " gave " << v.to_sql();
  }
}

TEST(Set, Failures) {
  TestServices services;
  const PathEnv env{services};
  using B = val::Bound<Value>;
  Value v = A({I(0), I(1)});
  auto r = set(v, env, Ps({index_of(Rng(B::included(S("a")), B::unbounded()))}), kNew);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Coerce);

  // The expression is evaluated before the kind of the place is looked at.
  Value n = I(1);
  r = set(n, env, Ps({Part(Part::Value{Fails("break", Error(ErrorKind::InvalidControlFlow))})}),
          kNew);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::InvalidControlFlow);
  EXPECT_TRUE(Value::eq(n, I(1)));

  // Without the evaluator, a filter fails plainly.
  Value xs = A({O({})});
  r = set(xs, PathEnv{}, Ps({Part(Part::Where{E("x > 1")})}), kNew);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Unimplemented);

  Value deep = O({});
  for (int i = 0; i < 100000; ++i) deep = Wrap(std::move(deep));
  r = set(deep, env, P("a"), kNew);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::ComputationDepthExceeded);
}

TEST(Set, FanOutStopsAtTheFirstFailure) {
  TestServices services;
  const PathEnv env{services};
  std::vector<Value> objs;
  for (int i = 0; i < 200; ++i) objs.push_back(O({}));
  Value plain = A(objs);
  ASSERT_TRUE(set(plain, env, P("[*].x"), kNew));
  for (const auto& e : *plain.get_if<val::Array>()) EXPECT_TRUE(Value::eq(e, O({{"x", kNew}})));

  // The computed key fails for element 10: elements 0 to 9 keep their writes, the rest stay.
  int calls = 0;
  const Part key(Part::Value{
      E("$k", [&calls](const CurrentDocument*, const Value*) -> std::expected<Value, Error> {
        if (calls++ == 10) return std::unexpected(Error::thrown("element 10"));
        return S("x");
      })});
  Value many = A(objs);
  const auto r = set(many, env, Ps({Part(Part::All{}), key}), kNew);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "An error occurred: element 10");
  const auto& a = *many.get_if<val::Array>();
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(Value::eq(a[i], i < 10 ? O({{"x", kNew}}) : O({}))) << i;
  }
}

TEST(Del, Table) {
  TestServices services;
  const PathEnv env{services};
  const Part where_lt8(Part::Where{ValueIs("$this < 8", [](const Value& v) { return !gt(v, 7); })});
  const Part never(Part::Where{ValueIs("false", [](const Value&) { return false; })});
  const Value p1 = Rid("person", std::int64_t{1});
  val::Object key_obj;
  key_obj.insert(val::Strand("2"), I(1));
  key_obj.insert(val::Strand("2f"), I(2));
  const std::vector<Case> cases = {
      {O({{"a", I(1)}}), P(""), O({{"a", I(1)}})},
      {A({}), P("[^]"), A({})},
      {A({I(1), I(2), I(3)}), P("[^]"), A({I(2), I(3)})},
      {A({I(1), I(2), I(3)}), P("[$]"), A({I(1), I(2)})},
      {A({I(1), I(2)}), {index_of(I(2))}, A({I(1), I(2)})},
      {A({I(1), I(2)}), {index_of(I(-1))}, A({I(1), I(2)})},
      {A({I(1), I(2)}), {index_of(F(1.0))}, A({I(1)})},
      {A({I(1), I(2)}), {index_of(F(1.5))}, A({I(1), I(2)})},
      {O({{"a", I(1)}, {"b", I(2)}}), P("b"), O({{"a", I(1)}})},
      {O({{"a", I(1)}}), P("b"), O({{"a", I(1)}})},
      {O({{"a", N()}}), P("a.b"), O({{"a", N()}})},
      {O({{"a", Nul()}}), P("a.b"), O({{"a", Nul()}})},
      {O({{"a", p1}}), P("a.b"), O({{"a", p1}})},
      {A({O({{"name", S("x")}, {"k", I(1)}}), O({{"k", I(2)}}), I(5)}), P("name"),
       A({O({{"k", I(1)}}), O({{"k", I(2)}}), I(5)})},
      {A({A({O({{"a", I(1)}})})}), P("a"), A({A({O({})})})},
      {Value(std::move(key_obj)), {index_of(I(2))}, O({{"2f", I(2)}})},
      {O({{"2", I(1)}, {"2f", I(2)}}), {index_of(F(2.0))}, O({{"2", I(1)}})},
      {SetOf({I(1), I(2)}), P("[^]"), SetOf({I(1), I(2)})},
      {A({I(1), I(2)}), {never}, A({I(1), I(2)})},
      {A({I(9), I(9), I(5), I(7)}), {where_lt8}, A({I(9), I(9)})},
      {A({I(9), I(9), I(5), I(7)}), {where_lt8, index_of(I(0))}, A({I(9), I(9), I(7)})},
      {A({O({{"x", I(1)}, {"y", I(2)}})}),
       {Part(Part::All{}), Part::field("x")},
       A({O({{"y", I(2)}})})},
      {O({{"a", I(1)}, {"b", O({{"c", I(1)}, {"d", I(2)}})}, {"e", I(3)}}),
       {Part(
           Part::Destructure{{DestructurePart::Field{"a"},
                              DestructurePart::Destructure{"b", {DestructurePart::Field{"c"}}}}})},
       O({{"b", O({{"d", I(2)}})}, {"e", I(3)}})},
      {O({{"a", O({{"x", I(1)}, {"y", I(2)}})}}),
       {Part(Part::Destructure{{DestructurePart::All{"a"}}})},
       O({{"a", O({})}})},
      {O({{"a", I(1)}}), P("..."), O({{"a", I(1)}})},
      {A({O({{"a", I(1)}})}), P(".?"), A({O({{"a", I(1)}})})},
  };
  for (const auto& c : cases) {
    Value v = c.value;
    const auto r = del(v, env, c.path);
    ASSERT_TRUE(r) << c.value.to_sql() << " " << Idiom(c.path).to_sql() << ": "
                   << r.error().message();
    EXPECT_TRUE(Value::eq(v, c.expected))
        << c.value.to_sql() << " at " << Idiom(c.path).to_sql() << " gave " << v.to_sql();
  }
}

TEST(Del, Failures) {
  TestServices services;
  const PathEnv env{services};
  // An aliased entry fails after the entries before it took effect.
  Value v = O({{"a", I(1)}, {"b", I(2)}});
  auto r = del(v, env,
               Ps({Part(Part::Destructure{
                   {DestructurePart::Field{"a"}, DestructurePart::Aliased{"b", Path("b")}}})}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "An aliased destructuring method is not supported here");
  EXPECT_TRUE(Value::eq(v, O({{"b", I(2)}})));

  // A condition failing on the third element leaves the array unchanged.
  int seen = 0;
  const Part third_fails(Part::Where{
      E("c", [&seen](const CurrentDocument*, const Value*) -> std::expected<Value, Error> {
        if (++seen == 3) return std::unexpected(Error(ErrorKind::InvalidControlFlow));
        return Value(true);
      })});
  Value a = A({I(1), I(2), I(3)});
  r = del(a, env, Ps({third_fails}));
  ASSERT_FALSE(r);
  EXPECT_TRUE(Value::eq(a, A({I(1), I(2), I(3)})));

  Value b = A({I(1)});
  r = del(b, env, Ps({Part(Part::Value{Fails("break", Error(ErrorKind::InvalidControlFlow))})}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(),
            "Invalid control flow statement, break or continue statement found outside of loop.");
  EXPECT_TRUE(Value::eq(b, A({I(1)})));

  // Without the evaluator a computed key fails plainly.
  Value o = O({{"a", I(1)}});
  r = del(o, PathEnv{}, Ps({Part(Part::Value{E("$k")})}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Unimplemented);

  Value deep = O({{"a", I(1)}});
  for (int i = 0; i < 100000; ++i) deep = Wrap(std::move(deep));
  r = del(deep, env, P("a"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::ComputationDepthExceeded);
}

}  // namespace
}  // namespace mervik::expr
