// Recursive path parts: bounds, stop rules, instructions, plans and limits.

#include <gtest/gtest.h>

#include "engine/expr/recursion.hpp"
#include "engine/expr/value_get.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

// A chain of `links` links: node 0 -> node 1 -> ... -> node `links`, each {id, next}.
Value chain(int links) {
  Value v = O({{"id", I(links)}});
  for (int i = links - 1; i >= 0; --i) v = O({{"id", I(i)}, {"next", std::move(v)}});
  return v;
}

Part recurse(Recurse bound, std::optional<Idiom> path = std::nullopt,
             std::optional<RecurseInstruction> instruction = std::nullopt) {
  return Part(Part::Recurse{bound, std::move(path), std::move(instruction)});
}

std::expected<Value, Error> read(const Value& v, std::vector<Part> path, const PathEnv& env = {}) {
  return get(v, env, nullptr, path);
}

Value id_of(const std::expected<Value, Error>& r) {
  const Value* id = r && r->is_object() ? r->get_if<val::Object>()->get("id") : nullptr;
  return id == nullptr ? Value(S("not a node")) : *id;
}

TEST(Recursion, PlainBoundsOverChains) {
  using R = Recurse::Range;
  EXPECT_TRUE(Value::eq(id_of(read(chain(5), {recurse(Recurse::Fixed{3}, Path("next"))})), I(3)));
  // The third step finds nothing, and 3 is not above the minimum.
  EXPECT_TRUE(Value::eq(*read(chain(2), {recurse(Recurse::Fixed{3}, Path("next"))}), N()));
  EXPECT_TRUE(Value::eq(id_of(read(chain(255), {recurse(R{}, Path("next"))})), I(255)));
  auto over = read(chain(256), {recurse(R{}, Path("next"))});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "Exceeded the idiom recursion limit of 256.");
  EXPECT_TRUE(
      Value::eq(id_of(read(chain(300), {recurse(R{std::nullopt, 256}, Path("next"))})), I(256)));
  // Parts after the recursion apply once, to its result.
  EXPECT_TRUE(
      Value::eq(*read(chain(5), {recurse(R{2, 4}, Path("next")), Part::field("id")}), I(4)));
  // Without a path of its own the recursion repeats the rest of the path.
  EXPECT_TRUE(
      Value::eq(id_of(read(chain(5), {recurse(Recurse::Fixed{2}), Part::field("next")})), I(2)));
}

TEST(Recursion, StopRules) {
  using R = Recurse::Range;
  const std::vector<std::pair<Value, Value>> first_steps = {
      {O({{"next", N()}}), N()},
      {O({{"next", A({})}}), A({})},
      {O({{"next", Nul()}}), Nul()},
  };
  for (const auto& [start, expected] : first_steps) {
    const auto r = read(start, {recurse(R{}, Path("next"))});
    ASSERT_TRUE(r) << show(r);
    EXPECT_TRUE(Value::eq(*r, expected)) << start.to_sql() << " gave " << r->to_sql();
  }
  // A step that leads back to the same value ends the recursion: at once with NONE, later with
  // the value before the repeat.
  EXPECT_TRUE(Value::eq(*read(O({{"a", I(1)}}), {recurse(R{}, Path(".?"))}), N()));
  EXPECT_TRUE(Value::eq(*read(A({A({I(1), I(2)})}), {recurse(R{}, Path("[*]"))}), A({I(1), I(2)})));
}

TEST(Recursion, CleanStepResult) {
  EXPECT_TRUE(
      Value::eq(clean_step_result(A({I(1), N(), A({}), A({N(), Nul()}), A({I(2), A({I(3)})})})),
                A({I(1), I(2), A({I(3)})})));
  EXPECT_TRUE(Value::eq(clean_step_result(S("x")), S("x")));
  EXPECT_TRUE(is_final_value(A({N(), Nul()})));
  EXPECT_FALSE(is_final_value(A({N(), I(0)})));
}

TEST(Recursion, Bounds) {
  using R = Recurse::Range;
  struct Case {
    Recurse bound;
    std::string message;
  };
  const Case cases[] = {
      {Recurse::Fixed{0}, "Found 0 for bound but expected at least 1."},
      {R{0, std::nullopt}, "Found 0 for bound but expected at least 1."},
      {R{0, 300}, "Found 0 for bound but expected at least 1."},
      {R{std::nullopt, 257}, "Found 257 for bound but expected 256 at most."},
  };
  for (const auto& c : cases) {
    const auto r = read(chain(3), {recurse(c.bound, Path("next"))});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), ErrorKind::InvalidBound);
    EXPECT_EQ(r.error().message(), c.message);
  }
  EXPECT_TRUE(read(chain(3), {recurse(R{std::nullopt, 256}, Path("next"))}));
}

// 1 -> [2, 3], 2 -> [4].
Value tree() {
  return O({{"id", I(1)},
            {"kids", A({O({{"id", I(2)}, {"kids", A({O({{"id", I(4)}})})}}), O({{"id", I(3)}})})}});
}

std::vector<Value> ids(const Value& v) {
  std::vector<Value> out;
  for (const Value& e : *v.get_if<val::Array>()) {
    if (const auto* o = e.get_if<val::Object>()) {
      out.push_back(*o->get("id"));
    } else {
      out.push_back(A(ids(e)));
    }
  }
  return out;
}

TEST(Recursion, Collect) {
  using R = Recurse::Range;
  auto r = read(tree(), {recurse(R{}, Path("kids"), RecurseInstruction::Collect{true})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({I(1), I(2), I(3), I(4)})));
  r = read(tree(), {recurse(R{2, std::nullopt}, Path("kids"), RecurseInstruction::Collect{false})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({I(4)})));
}

TEST(Recursion, Paths) {
  using R = Recurse::Range;
  auto r = read(tree(), {recurse(R{}, Path("kids"), RecurseInstruction::Path{false})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({A({I(3)}), A({I(2), I(4)})})));
  r = read(tree(), {recurse(R{}, Path("kids"), RecurseInstruction::Path{true})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({A({I(1), I(3)}), A({I(1), I(2), I(4)})})));
  // A path ending before the minimum is not collected.
  r = read(tree(), {recurse(R{3, std::nullopt}, Path("kids"), RecurseInstruction::Path{false})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({A({I(2), I(4)})})));
  // At the maximum every extended path is collected.
  r = read(tree(), {recurse(R{std::nullopt, 1}, Path("kids"), RecurseInstruction::Path{false})});
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(A(ids(*r)), A({A({I(2)}), A({I(3)})})));
}

TEST(Recursion, Shortest) {
  using R = Recurse::Range;
  TestServices services;
  auto rid = [](std::int64_t n) { return Rid("a", n); };
  services.records["a:1"] = O({{"next", A({rid(2), rid(3)})}});
  services.records["a:2"] = O({{"next", A({rid(4)})}});
  services.records["a:3"] = O({{"next", A({rid(4)})}});
  services.records["a:4"] = O({});
  const PathEnv env{services};
  auto shortest = [&](Value target, bool inclusive,
                      std::optional<std::uint32_t> max = std::nullopt) {
    return read(rid(1),
                {recurse(R{std::nullopt, max}, Path("next"),
                         RecurseInstruction::Shortest{Const(target.to_sql(), target), inclusive})},
                env);
  };
  auto r = shortest(rid(4), false);
  ASSERT_TRUE(r) << show(r);
  EXPECT_TRUE(Value::eq(*r, A({rid(2), rid(4)})));  // the first of two equally short paths
  EXPECT_TRUE(Value::eq(*shortest(rid(2), false), A({rid(2)})));
  EXPECT_TRUE(Value::eq(*shortest(rid(2), true), A({rid(1), rid(2)})));
  // The maximum is reached before the target: the last iteration's paths.
  EXPECT_TRUE(Value::eq(*shortest(rid(4), false, 1), A({A({rid(2)}), A({rid(3)})})));
  r = shortest(S("a:4"), false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Coerce);
  // Without the evaluator the target cannot be computed.
  r = read(rid(1), {recurse(R{}, Path("next"), RecurseInstruction::Shortest{E("a:4"), false})});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::Unimplemented);
}

// {name, kids} nodes: a -> [b -> [d], c].
Value named_tree() {
  return O({{"name", S("a")},
            {"kids", A({O({{"name", S("b")}, {"kids", A({O({{"name", S("d")}})})}}),
                        O({{"name", S("c")}})})}});
}

Part plan_part() {
  return Part(Part::Destructure{
      {DestructurePart::Field{"name"}, DestructurePart::Aliased{"kids", Path("kids.@")}}});
}

TEST(Recursion, PlannedDestructuring) {
  using R = Recurse::Range;
  auto r = read(named_tree(), {recurse(R{}), plan_part()});
  ASSERT_TRUE(r) << show(r);
  const Value expected =
      O({{"name", S("a")},
         {"kids", A({O({{"name", S("b")}, {"kids", A({O({{"name", S("d")}, {"kids", N()}})})}}),
                     O({{"name", S("c")}, {"kids", N()}})})}});
  EXPECT_TRUE(Value::eq(*r, expected)) << r->to_sql();
  // Entries that become final before the minimum give NONE for their object.
  r = read(named_tree(), {recurse(R{3, std::nullopt}), plan_part()});
  ASSERT_TRUE(r) << show(r);
  const Value pruned = O(
      {{"name", S("a")},
       {"kids", A({O({{"name", S("b")}, {"kids", A({O({{"name", S("d")}, {"kids", N()}})})}})})}});
  EXPECT_TRUE(Value::eq(*r, pruned)) << r->to_sql();
  // A plan and an instruction do not go together.
  r = read(named_tree(),
           {recurse(R{}, std::nullopt, RecurseInstruction::Collect{false}), plan_part()});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(),
            "Cannot construct a recursion plan when an instruction is provided");
}

TEST(Recursion, PlannedLevelsAreBounded) {
  using R = Recurse::Range;
  Value deep = O({{"name", S("leaf")}});
  for (int i = 0; i < 300; ++i) deep = O({{"name", S("n")}, {"kids", Wrap(std::move(deep))}});
  auto r = read(deep, {recurse(R{}), plan_part()});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::IdiomRecursionLimitExceeded);
  r = read(deep, {recurse(R{std::nullopt, 5}), plan_part()});
  ASSERT_TRUE(r) << show(r);
}

TEST(Recursion, MarkerAtTopLevelCutsThePath) {
  using R = Recurse::Range;
  // .{2}(.next.@.id): the recursion repeats .next; .id applies once afterwards.
  EXPECT_TRUE(Value::eq(*read(chain(5), {recurse(Recurse::Fixed{2}, Path("next.@.id"))}), I(2)));
  EXPECT_TRUE(
      Value::eq(id_of(read(chain(5), {recurse(R{std::nullopt, 3}, Path("next.@"))})), I(3)));
}

}  // namespace
}  // namespace mervik::expr
