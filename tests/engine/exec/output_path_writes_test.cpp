#include <gtest/gtest.h>

#include "engine/exec/output_path_writes.hpp"
#include "tests/engine/exec/stored_records.hpp"

namespace mervik::exec {
namespace {

using testing::array;
using testing::object;
using val::Value;
using P = FieldPathPart;

Value num(int i) {
  return Value::from_int(i);
}

std::string put(Value target, const FieldPath& path, Value value) {
  put_at_field_path(target, path, std::move(value));
  return target.to_sql();
}

TEST(OutputPathWrites, PutAtFieldPath) {
  const FieldPath a_b{P::field("a"), P::field("b")};
  const FieldPath a{P::field("a")};
  struct Case {
    Value target;
    FieldPath path;
    const char* expected;
  };
  const Case cases[] = {
      {Value(), a_b, "{ a: { b: 1 } }"},
      {object({{"a", num(5)}}), a_b, "{ a: { b: 1 } }"},
      {object({{"a", object({{"c", num(2)}})}}), a_b, "{ a: { b: 1, c: 2 } }"},
      {array({object({}), object({})}), a, "[{ a: 1 }, { a: 1 }]"},
      {array({}), a, "[]"},
      {array({num(0), num(0), num(0)}), {P::at(5)}, "[0, 0, 0]"},
      {array({num(0), num(0), num(0)}), {P::last()}, "[0, 0, 1]"},
      {array({num(0), num(0), num(0)}), {P::first()}, "[1, 0, 0]"},
      {array({array({num(7)})}), {P::at(0), P::at(0)}, "[[1]]"},
      {object({}), {P::field("a"), P::at(0)}, "{ a: {  } }"},
      {object({}), {P::at(0)}, "{  }"},
      {Value::from_string("s"), {P::first()}, "'s'"},
      {Value::from_string("s"), {P::graph("->likes")}, "{ \"->likes\": 1 }"},
      {num(3), {}, "1"},
      // Arrays under a field name are written element by element, nested arrays too.
      {array({array({object({})}), num(4)}), a, "[[{ a: 1 }], { a: 1 }]"},
      // A set element is written in place and the set stays ordered.
      {Value(val::VecSet::from_values({num(1), num(5)})), {P::first()}, "{1, 5}"},
      {Value(val::VecSet::from_values({num(0), num(5)})), {P::first()}, "{1, 5}"},
      {Value(val::VecSet::from_values({num(2), num(5)})), {P::last()}, "{1, 2}"},
      {Value(val::VecSet::from_values({num(2)})), a, "{ a: 1 }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(put(c.target, c.path, num(1)), c.expected) << c.target.to_sql();
  }
}

TEST(OutputPathWrites, PutAtNamePath) {
  const auto put_names = [](Value target, std::vector<std::string> names) {
    put_at_name_path(*target.get_if<val::Object>(), names, Value::from_string("v"));
    return target.to_sql();
  };
  EXPECT_EQ(put_names(object({{"x", num(3)}}), {"x", "y"}), "{ x: { y: 'v' } }");
  EXPECT_EQ(put_names(object({{"x", object({{"z", num(1)}})}}), {"x", "y"}),
            "{ x: { y: 'v', z: 1 } }");
  EXPECT_EQ(put_names(object({{"x", num(3)}}), {"x"}), "{ x: 'v' }");
  EXPECT_EQ(put_names(object({{"x", num(3)}}), {}), "{ x: 3 }");
  EXPECT_EQ(put_names(object({}), {"a", "b", "c"}), "{ a: { b: { c: 'v' } } }");
}

std::string omit(Value target, std::vector<expr::Part> path, std::size_t start = 0) {
  omit_at_idiom(target, path, start);
  return target.to_sql();
}

TEST(OutputPathWrites, OmitAtIdiom) {
  using expr::Part;
  const Value abc = object({{"a", object({{"b", num(1)}, {"c", num(2)}})}});
  const Value list = object({{"a", array({num(1), num(2), num(3)})}});
  EXPECT_EQ(omit(abc, {Part::field("a"), Part::field("b")}), "{ a: { c: 2 } }");
  EXPECT_EQ(omit(list, {Part::field("a"), Part::index(1)}), "{ a: [1, NONE, 3] }");
  EXPECT_EQ(omit(list, {Part::field("a"), Part::index(3)}), "{ a: [1, 2, 3] }");
  EXPECT_EQ(omit(list, {Part::field("a"), Part::index(-1)}), "{ a: [1, 2, 3] }");
  EXPECT_EQ(omit(list, {Part::field("a"), Part(Part::All{})}), "{ a: [] }");
  EXPECT_EQ(omit(abc, {Part::field("a"), Part(Part::All{})}), "{ a: {  } }");
  EXPECT_EQ(
      omit(
          object({{"a", array({object({{"x", num(1)}, {"y", num(2)}}), object({{"x", num(3)}})})}}),
          {Part::field("a"), Part(Part::All{}), Part::field("x")}),
      "{ a: [{ y: 2 }, {  }] }");
  EXPECT_EQ(omit(abc, {Part::field("zz"), Part::field("b")}), abc.to_sql());
  EXPECT_EQ(omit(abc, {Part::field("a"), Part(Part::First{})}), abc.to_sql());
  EXPECT_EQ(omit(abc, {Part::field("skipped"), Part::field("a")}, 1), "{  }");

  // Destructuring removes the fields it names; nested entries reach into objects.
  using D = expr::DestructurePart;
  const Value row = object(
      {{"a", num(1)}, {"b", object({{"c", num(2)}, {"d", num(3)}})}, {"e", num(4)}, {"f", num(5)}});
  const std::vector<D> items{D(D::Field{val::Strand("a")}),
                             D(D::Destructure{val::Strand("b"), {D(D::Field{val::Strand("c")})}}),
                             D(D::All{val::Strand("e")}),
                             D(D::Destructure{val::Strand("f"), {D(D::Field{val::Strand("x")})}})};
  EXPECT_EQ(omit(row, {Part(Part::Destructure{items})}), "{ b: { d: 3 }, f: 5 }");
}

}  // namespace
}  // namespace mervik::exec
