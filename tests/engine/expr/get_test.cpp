// Reading values along paths: plain steps, evaluated steps through the services, record links,
// limits, and the errors of steps that wait for the evaluator or a transaction.

#include <gtest/gtest.h>

#include "engine/expr/idiom_compute.hpp"
#include "engine/expr/value_get.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

struct Case {
  Value value;
  std::vector<Part> path;
  Value expected;
};

void expect_reads(const PathEnv& env, const std::vector<Case>& cases,
                  const CurrentDocument* doc = nullptr) {
  for (const auto& c : cases) {
    const auto got = get(c.value, env, doc, c.path);
    ASSERT_TRUE(got.has_value()) << c.value.to_sql() << Idiom(c.path).to_sql() << ": " << show(got);
    EXPECT_TRUE(Value::eq(*got, c.expected))
        << c.value.to_sql() << " along " << Idiom(c.path).to_sql() << " gave " << got->to_sql();
  }
}

std::vector<Part> with(std::vector<Part> a, std::vector<Part> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Get, PlainSteps) {
  const Value abc = A({I(10), I(20), I(30)});
  const Value people = A({O({{"name", S("a")}, {"age", I(1)}}), O({{"name", S("b")}})});
  const Value doc =
      O({{"a", O({{"b", I(1)}})}, {"list", people}, {"3", S("three")}, {"1", S("one")}});
  std::vector<Part> destructure{Part(Part::Destructure{
      {DestructurePart::Field{"a"}, DestructurePart::Aliased{"first", Path("list[0].name")},
       DestructurePart::Destructure{"a", {DestructurePart::Field{"b"}}}}})};
  const std::vector<Case> cases = {
      {doc, P(""), doc},
      {Rid("person", std::int64_t{1}), P(""), Rid("person", std::int64_t{1})},
      {doc, P("a.b"), I(1)},
      {doc, P("a.c"), N()},
      {doc, P("list.name"), A({S("a"), S("b")})},
      {doc, P("list[*].age"), A({I(1), N()})},
      {doc, P("list[^].name"), S("a")},
      {doc, P("list[$].name"), S("b")},
      {A({}), P("[^]"), N()},
      {abc, P("[5]"), N()},
      {abc, P("[-1]"), N()},
      {abc, P("[1.5]"), N()},
      {abc, P("[1.0]"), I(20)},
      {doc, P("[3]"), S("three")},
      {doc, P("[1]"), S("one")},
      {SetOf({O({{"name", S("b")}}), O({{"name", S("a")}}), O({{"name", S("b")}, {"x", I(1)}})}),
       P("name"), SetOf({S("a"), S("b")})},
      {A({A({I(1), I(2)}), A({I(3)})}), P("..."), A({A({I(1), I(2)}), A({I(3)})})},
      {A({A({I(1), I(2)}), A({I(3)})}), P("...[^]"), A({I(1), I(3)})},
      {S("text"), P("foo"), N()},
      {N(), P(".?.foo"), N()},
      {Nul(), P(".?.foo"), N()},
      {O({{"a", I(1)}}), P(".?.a"), I(1)},
      {doc, P("a[^]"), N()},
      {doc, destructure, O({{"a", O({{"b", I(1)}})}, {"first", S("a")}})},
      {A({O({{"a", I(1)}, {"z", I(0)}}), O({{"a", I(2)}})}),
       std::vector<Part>{Part(Part::Destructure{{DestructurePart::Field{"a"}}})},
       A({O({{"a", I(1)}}), O({{"a", I(2)}})})},
  };
  expect_reads(PathEnv{}, cases);
}

TEST(Get, Geometries) {
  const Value point(val::Geometry(val::Point{1.0, 2.0}));
  const Value multi(val::Geometry(val::MultiPolygon{}));
  const Value coll(val::Geometry(val::GeometryCollection{{val::Geometry(val::Point{3.0, 4.0})}}));
  const std::vector<Case> cases = {
      {point, P("type"), S("Point")},
      {multi, P("type"), S("MultiPolygon")},
      {point, P("coordinates"), A({F(1.0), F(2.0)})},
      {point, P("coordinates[1]"), F(2.0)},
      {coll, P("coordinates"), N()},
      {point, P("geometries"), N()},
      {coll, P("geometries"), A({A({F(3.0), F(4.0)})})},
      {point, P("other"), N()},
      {point, std::vector<Part>{Part(Part::Destructure{{DestructurePart::Field{"type"}}})},
       O({{"type", S("Point")}})},
  };
  expect_reads(PathEnv{}, cases);
}

TEST(Get, DocAndRecordOfTheDocument) {
  TestServices services;
  const PathEnv env{services};
  const CurrentDocument doc = CurrentDocument::from_record(
      *Rid("person", std::int64_t{1}).get_if<val::RecordId>(), O({{"name", S("unsaved")}}));
  expect_reads(env,
               {{N(), P("@"), Rid("person", std::int64_t{1})},
                // The document's own record is read from the document, not the store.
                {N(), P("@.name"), S("unsaved")}},
               &doc);
  EXPECT_EQ(services.reads, 0);
  expect_reads(env, {{N(), P("@"), N()}});
}

TEST(Get, Limits) {
  const PathEnv env;
  std::vector<Part> long_path(121, Part::field("a"));
  auto r = get(N(), env, nullptr, long_path);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::ComputationDepthExceeded);
  EXPECT_EQ(r.error().message(),
            "Reached excessive computation depth due to functions, subqueries, or computed values");
  long_path.pop_back();
  EXPECT_TRUE(get(N(), env, nullptr, long_path));

  // Nesting far deeper than any real document fails instead of exhausting the stack.
  Value deep = O({{"a", I(1)}});
  for (int i = 0; i < 100000; ++i) deep = Wrap(std::move(deep));
  r = get(deep, env, nullptr, P("a"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::ComputationDepthExceeded);

  r = get(O({}), env, nullptr, P(".@"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(),
            "Tried to use a `@` repeat recurse symbol in a position where it is not supported");
}

TEST(Get, StepsThatWaitForOtherSubsystems) {
  const PathEnv env;  // no evaluator, dispatcher or transaction yet
  Lookup knows;
  knows.what.push_back(LookupSubject::Table{"knows", std::nullopt});
  struct Wait {
    Value value;
    std::vector<Part> path;
    std::string message;
  };
  const Wait waits[] = {
      {A({O({{"x", I(1)}})}),
       {Part(Part::Where{E("x > 1")})},
       "Unimplemented functionality: evaluating the expression x > 1 needs the expression "
       "evaluator"},
      {A({I(1)}),
       {Part(Part::Value{E("$i")})},
       "Unimplemented functionality: evaluating the expression $i needs the expression evaluator"},
      {A({I(1)}), P(".len()"),
       "Unimplemented functionality: calling the method len() needs the built-in function "
       "dispatcher"},
      // A method after a missing step still runs, on NONE.
      {O({{"a", I(1)}}), P("b.len()"),
       "Unimplemented functionality: calling the method len() needs the built-in function "
       "dispatcher"},
      {Rid("person", std::int64_t{1}), P("name"),
       "Unimplemented functionality: reading the record person:1 needs the query executor and a "
       "transaction"},
      {Rid("person", std::int64_t{1}),
       {Part(Part::Lookup{val::Box<Lookup>(knows)})},
       "Unimplemented functionality: following a lookup from person:1 needs the query executor and "
       "a transaction"},
  };
  for (const auto& w : waits) {
    const auto r = get(w.value, env, nullptr, w.path);
    ASSERT_FALSE(r) << show(r);
    EXPECT_EQ(r.error().kind(), ErrorKind::Unimplemented);
    EXPECT_EQ(r.error().message(), w.message);
  }
  // Without a later method a missing step ends quietly: nothing is evaluated.
  EXPECT_TRUE(Value::eq(
      *get(O({{"a", I(1)}}), env, nullptr, with(P("b"), {Part(Part::Where{E("x")})})), N()));
}

TEST(Get, EvaluatedSteps) {
  TestServices services;
  const PathEnv env{services};
  const Value xs = A({O({{"x", I(1)}}), O({{"x", I(2)}}), O({{"x", I(3)}})});
  const Part where_gt1(Part::Where{FieldIs("x > 1", "x", [](const Value& v) { return gt(v, 1); })});
  auto index = [](Value v) { return Part(Part::Value{Const(v.to_sql(), v)}); };
  using B = val::Bound<Value>;
  const Value abc = A({I(10), I(20), I(30)});
  const Value keyed = O({{"k", S("v")}, {"person:1", S("rid")}, {"1", S("num")}});
  const std::vector<Case> cases = {
      {xs, {where_gt1}, A({O({{"x", I(2)}}), O({{"x", I(3)}})})},
      {xs, with({where_gt1}, P("x")), A({I(2), I(3)})},
      {xs, with({where_gt1}, P("[^].x")), I(2)},
      {SetOf({O({{"x", I(1)}}), O({{"x", I(5)}})}), {where_gt1}, SetOf({O({{"x", I(5)}})})},
      {abc, {index(Rng(B::included(I(1)), B::excluded(I(2))))}, A({I(20)})},
      {abc, {index(Rng(B::included(I(1)), B::included(I(5))))}, N()},
      {abc, {index(Rng(B::included(I(3)), B::unbounded()))}, A({})},
      {SetOf({I(3), I(1), I(2)}),
       {index(Rng(B::included(I(1)), B::unbounded()))},
       SetOf({I(2), I(3)})},
      {abc, {index(S("a"))}, N()},
      {keyed, {index(S("k"))}, S("v")},
      {keyed, {index(Rid("person", std::int64_t{1}))}, S("rid")},
      {keyed, {index(I(1))}, S("num")},
      {keyed, with({index(S("missing"))}, P(".len()")), N()},
      {keyed, with({index(I(7))}, P(".len()")), I(0)},
      {abc, P(".len()"), I(3)},
      {abc, P("[^].tag()"), S("int")},
  };
  expect_reads(env, cases);

  // A range bound that is no integer fails with the coercion error.
  auto r = get(abc, env, nullptr, Ps({index(Rng(B::included(F(1.5)), B::unbounded()))}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Coerce);
  EXPECT_NE(r.error().message().find("range<int>"), std::string::npos) << r.error().message();

  // The first failing condition ends the filter.
  r = get(xs, env, nullptr,
          Ps({Part(Part::Where{Fails("bad", Error(ErrorKind::InvalidControlFlow))})}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::InvalidControlFlow);
}

TEST(Get, ParentIsBoundOnlyWhenMentioned) {
  TestServices services;
  const PathEnv env{services};
  std::vector<std::string> seen;
  auto probe = [&](bool mentions) {
    return Part(Part::Where{E(
        "probe",
        [&seen](const CurrentDocument*, const Value* parent) -> std::expected<Value, Error> {
          seen.push_back(parent == nullptr ? "unbound" : parent->to_sql());
          return Value(true);
        },
        mentions)});
  };
  const CurrentDocument doc = CurrentDocument::from_value(O({{"p", I(9)}}));
  ASSERT_TRUE(get(A({I(1)}), env, &doc, Ps({probe(true)})));
  ASSERT_TRUE(get(A({I(1)}), env, &doc, Ps({probe(false)})));
  ASSERT_TRUE(get(A({I(1)}), env, nullptr, Ps({probe(true)})));
  EXPECT_EQ(seen, (std::vector<std::string>{"{ p: 9 }", "unbound", "unbound"}));
}

TEST(Get, ObjectMethodFallsBackToClosureField) {
  TestServices services;
  const PathEnv env{services};
  const Value closure(val::Closure(val::Closure::Builtin{nullptr}));
  const Part call(Part::Method{"f", {make_int_literal(7)}});
  // The test services invoke a closure by returning its arguments.
  auto r = get(O({{"f", closure}}), env, nullptr, Ps({call}));
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(*r, A({I(7)})));
  r = get(O({{"f", I(1)}}), env, nullptr, Ps({call}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::InvalidFunction);
}

TEST(Get, RecordLinks) {
  TestServices services;
  services.records["person:1"] =
      O({{"id", Rid("person", std::int64_t{1})}, {"name", S("ann")}, {"b", I(2)}});
  const PathEnv env{services};
  auto obj_key = [] {
    val::Object k;
    k.insert(val::Strand("a"), I(1));
    return Rid("person", val::RecordIdKey(std::move(k)));
  };
  const Value arr_key = Rid("person", val::RecordIdKey(val::Array{I(1), I(2)}));
  services.records[obj_key().to_sql()] = O({{"b", S("stored")}});

  // Answered from the key, without reading.
  expect_reads(env, {{obj_key(), P("a"), I(1)},
                     {arr_key, P("[1]"), I(2)},
                     {arr_key, P("[5]"), N()},
                     {Rid("person", std::int64_t{1}), P(".tag()"), S("record")}});
  EXPECT_EQ(services.reads, 0);

  expect_reads(
      env, {{obj_key(), P("b"), S("stored")},
            {Rid("person", std::int64_t{1}), P("name"), S("ann")},
            {Rid("person", std::int64_t{2}), P("name"), N()},
            {Rid("person", std::int64_t{2}), P("name.len()"), I(0)},
            {A({Rid("person", std::int64_t{1}), O({{"name", S("x")}})}), P("[*].name"),
             A({S("ann"), S("x")})},
            {A({Rid("person", std::int64_t{1})}), P("[*]"), A({services.records["person:1"]})}});
  EXPECT_EQ(services.reads, 6);
}

TEST(Get, Lookups) {
  TestServices services;
  const PathEnv env{services};
  auto lookup_part = [](bool only) {
    Lookup l;
    l.what.push_back(LookupSubject::Table{"knows", std::nullopt});
    l.only = only;
    return Part(Part::Lookup{val::Box<Lookup>(l)});
  };
  const Value p1 = Rid("person", std::int64_t{1});
  const Value p2 = Rid("person", std::int64_t{2});
  const Value p3 = Rid("person", std::int64_t{3});
  services.lookups["person:1"] = A({p2, p3});
  services.lookups["person:2"] = A({p3});
  services.lookups["person:3"] = A({p1});
  expect_reads(env, {{p1, {lookup_part(false)}, A({p2, p3})},
                     // A chain of lookups gives one flat list.
                     {p1, {lookup_part(false), lookup_part(false)}, A({p3, p1})},
                     // An object starts from its id.
                     {O({{"id", p2}}), {lookup_part(false)}, A({p3})},
                     {O({{"x", I(1)}}), {lookup_part(false)}, N()},
                     {p2, {lookup_part(true)}, p3},
                     {Rid("person", std::int64_t{9}), {lookup_part(true)}, N()}});
  const auto r = get(p1, env, nullptr, Ps({lookup_part(true)}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "Expected a single result output when using the ONLY keyword");
}

TEST(ComputeIdiom, WhatThePathStartsFrom) {
  TestServices services;
  const PathEnv env{services};
  const CurrentDocument doc = CurrentDocument::from_value(O({{"a", A({I(1), I(2)})}}));
  EXPECT_TRUE(Value::eq(*compute_idiom(Idiom(), env, &doc), *doc.value));
  EXPECT_TRUE(Value::eq(*compute_idiom(Idiom(), env, nullptr), N()));
  EXPECT_TRUE(Value::eq(*compute_idiom(Path("a[1]"), env, &doc), I(2)));
  EXPECT_TRUE(Value::eq(*compute_idiom(Path("a[1]"), env, nullptr), N()));
  // A leading start replaces the document as the starting point.
  const Idiom started({Part(Part::Start{Const("[7, 8]", A({I(7), I(8)}))}), Part(Part::Last{})});
  EXPECT_TRUE(Value::eq(*compute_idiom(started, env, &doc), I(8)));
  // Without a document the parts before the first method are skipped, failing filter included.
  const Idiom skipped({Part::field("a"), Part(Part::Where{Fails("bad", Error::thrown("never"))}),
                       Part(Part::Method{"tag", {}})});
  EXPECT_TRUE(Value::eq(*compute_idiom(skipped, env, nullptr), S("none")));
  EXPECT_EQ(services.computed, 1);
  // A failing start ends the path.
  const Idiom failing({Part(Part::Start{Fails("bad", Error::thrown("start"))}), Part::field("a")});
  EXPECT_EQ(compute_idiom(failing, env, &doc).error().message(), "An error occurred: start");
}

}  // namespace
}  // namespace mervik::expr
