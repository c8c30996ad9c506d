#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/val/value_diff.hpp"
#include "engine/val/value_patch.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

std::string diff_text(const Value& a, const Value& b) {
  return operations_into_value(diff(a, b)).to_sql();
}

TEST(ValueDiff, Operations) {
  EXPECT_EQ(diff_text(O({{"a", I(1)}}), O({{"a", F(1.0)}})), "[]");
  EXPECT_EQ(diff_text(O({{"a", I(1)}, {"b", I(2)}}), O({{"b", I(3)}, {"c", I(4)}})),
            "[{ op: 'remove', path: '/a' }, { op: 'replace', path: '/b', value: 3 }, "
            "{ op: 'add', path: '/c', value: 4 }]");
  EXPECT_EQ(diff_text(A({I(1), I(2), I(3)}), A({I(1), I(5), I(3), I(7)})),
            "[{ op: 'replace', path: '/1', value: 5 }, { op: 'add', path: '/3', value: 7 }]");
  // Surplus elements go from the last down, so that each position still names its element.
  EXPECT_EQ(diff_text(A({I(1), I(2), I(3), I(4), I(5)}), A({I(1), I(2), I(3)})),
            "[{ op: 'remove', path: '/4' }, { op: 'remove', path: '/3' }]");
  EXPECT_EQ(diff_text(I(1), S("1")), "[{ op: 'replace', path: '', value: '1' }]");
  EXPECT_EQ(diff_text(SetOf({I(1)}), SetOf({I(2)})), "[{ op: 'replace', path: '', value: {2,} }]");
  EXPECT_EQ(diff_text(S("a"), S("b")),
            "[{ op: 'change', path: '', value: '@@ -1,1 +1,1 @@\\n-a\\n+b\\n' }]");
  EXPECT_EQ(diff_text(O({{"s", S("")}}), O({{"s", S("xyz")}})),
            "[{ op: 'change', path: '/s', value: '@@ -0,0 +1,3 @@\\n+xyz\\n' }]");
  EXPECT_EQ(diff_text(O({{"a", O({{"b", A({I(1)})}})}}), O({{"a", O({{"b", A({I(2)})}})}})),
            "[{ op: 'replace', path: '/a/b/0', value: 2 }]");
  // A key that path text cannot address: the object is replaced whole.
  EXPECT_EQ(diff_text(O({{"a/b", I(1)}}), O({{"a/b", I(2)}})),
            "[{ op: 'replace', path: '', value: { \"a/b\": 2 } }]");
  EXPECT_EQ(diff_text(O({{"x", O({{"", I(1)}})}}), O({{"x", O({{"", I(2)}})}})),
            "[{ op: 'replace', path: '/x/', value: 2 }]");
}

// Applies `ops` to a copy of `v`; the result as query text or the error message.
std::string patched(const Value& v, Value ops) {
  Value target = v.clone();
  auto r = patch(target, std::move(ops));
  if (!r) {
    EXPECT_EQ(target, v) << "a failed patch changed the value";
    return "error: " + r.error().message();
  }
  return target.to_sql();
}

Value Op(std::string_view op, std::string_view path, std::optional<Value> value = {}) {
  Object o;
  o.insert("op", S(op));
  o.insert("path", S(path));
  if (value) o.insert("value", std::move(*value));
  return Value(std::move(o));
}

Value MoveOp(std::string_view op, std::string_view path, std::string_view from) {
  return O({{"op", S(op)}, {"path", S(path)}, {"from", S(from)}});
}

TEST(ValuePatch, Operations) {
  const Value doc =
      O({{"tags", A({S("a"), S("b"), S("c")})}, {"n", I(1)}, {"o", O({{"k", I(1)}})}});
  struct Case {
    Value ops;
    std::string want;
  };
  const std::string prefix = "error: The JSON Patch contains invalid operations. ";
  const std::vector<Case> cases = {
      {A({}), doc.to_sql()},
      {I(1), prefix + "Patch operations should be an array of objects"},
      {A({S("x")}), prefix + "Patch operations should be an array of objects"},
      {A({O({{"path", S("/n")}})}), prefix + "Key 'op' missing"},
      {A({O({{"op", I(5)}, {"path", S("/n")}})}), prefix + "Key 'op' not a string"},
      {A({O({{"op", S("add")}})}), prefix + "Key 'path' missing"},
      {A({Op("Add", "/n", I(2))}), prefix + "Invalid operation 'Add'"},
      {A({Op("replace", "/n")}), prefix + "Key 'value' missing"},
      {A({Op("copy", "/n")}), prefix + "Key 'from' missing"},
      {A({MoveOp("move", "/n", "/")}),
       prefix + "'move' operation requires a non-root 'from' pointer"},
      {A({Op("add", "/tags/-", S("d"))}), "{ n: 1, o: { k: 1 }, tags: ['a', 'b', 'c', 'd'] }"},
      {A({Op("add", "/tags/0", S("z"))}), "{ n: 1, o: { k: 1 }, tags: ['z', 'a', 'b', 'c'] }"},
      {A({Op("add", "/tags/3", S("z"))}), "{ n: 1, o: { k: 1 }, tags: ['a', 'b', 'c', 'z'] }"},
      {A({Op("add", "/tags/9", S("z"))}),
       prefix + "index 9 is out of bounds for array of length 3"},
      {A({Op("add", "/tags", A({S("x"), S("y")}))}),
       "{ n: 1, o: { k: 1 }, tags: ['a', 'b', 'c', 'x', 'y'] }"},
      {A({Op("add", "/n", I(7))}), "{ n: 7, o: { k: 1 }, tags: ['a', 'b', 'c'] }"},
      // A position on an object names a member; it never replaces the object.
      {A({Op("add", "/o/0", I(2))}), "{ n: 1, o: { \"0\": 2, k: 1 }, tags: ['a', 'b', 'c'] }"},
      {A({Op("add", "/o/-", I(2))}), "{ n: 1, o: { \"-\": 2, k: 1 }, tags: ['a', 'b', 'c'] }"},
      {A({Op("add", "/x/y", I(2))}), "{ n: 1, o: { k: 1 }, tags: ['a', 'b', 'c'], x: { y: 2 } }"},
      {A({Op("remove", "/tags/1")}), "{ n: 1, o: { k: 1 }, tags: ['a', 'c'] }"},
      {A({Op("remove", "/tags/-1")}), doc.to_sql()},
      {A({Op("remove", "/missing/deep")}), doc.to_sql()},
      {A({Op("replace", "/tags/1", S("B"))}), "{ n: 1, o: { k: 1 }, tags: ['a', 'B', 'c'] }"},
      {A({Op("replace", "", I(0))}), "0"},
      {A({MoveOp("copy", "/p", "/o/k")}), "{ n: 1, o: { k: 1 }, p: 1, tags: ['a', 'b', 'c'] }"},
      {A({MoveOp("move", "/p", "/o/k")}), "{ n: 1, o: {  }, p: 1, tags: ['a', 'b', 'c'] }"},
      {A({Op("test", "/n", I(1)), Op("replace", "/n", I(2))}),
       "{ n: 2, o: { k: 1 }, tags: ['a', 'b', 'c'] }"},
      {A({Op("replace", "/n", I(2)), Op("add", "/m", I(3)), Op("test", "/n", I(1))}),
       "error: Given test operation failed for JSON Patch. Expected `1`, but got `2` instead."},
      {A({Op("change", "/n", S("@@ -1,1 +1,1 @@\n-a\n+b\n"))}), doc.to_sql()},
      {A({Op("change", "/tags/0", S("@@ -1,1 +1,1 @@\n-a\n+b\n"))}),
       "{ n: 1, o: { k: 1 }, tags: ['b', 'b', 'c'] }"},
      {A({Op("change", "/tags/0", S("nonsense"))}), prefix + "MalformedPatch"},
      {A({Op("change", "/tags/0", S("@@ -1,1 +1,1 @@\n-%G0\n"))}), prefix + "InvalidInput"},
      {A({O({{"op", S("replace")}, {"path", S("/n")}, {"value", I(5)}, {"comment", S("x")}})}),
       "{ n: 5, o: { k: 1 }, tags: ['a', 'b', 'c'] }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(patched(doc, c.ops.clone()), c.want) << c.ops.to_sql();
  }
}

TEST(ValuePatch, PathTexts) {
  EXPECT_EQ(parse_path_text("/a/b"), (PatchPath{"a", "b"}));
  EXPECT_EQ(parse_path_text("a/b"), (PatchPath{"a", "b"}));
  EXPECT_EQ(parse_path_text("//a/b"), (PatchPath{"a", "b"}));
  EXPECT_EQ(parse_path_text("/a//b"), (PatchPath{"a", "", "b"}));
  EXPECT_EQ(parse_path_text("/a/"), (PatchPath{"a", ""}));
  EXPECT_TRUE(parse_path_text("/").empty());
  // Non-string paths read through their plain text.
  EXPECT_EQ(
      patched(O({{"1", I(0)}}), A({O({{"op", S("replace")}, {"path", I(1)}, {"value", I(9)}})})),
      "{ \"1\": 9 }");
}

// Random values of every kind that diff descends into or replaces.
class ValueGen {
 public:
  explicit ValueGen(std::uint32_t seed) : rng_(seed) {}

  Value value(int depth) {
    const unsigned pick = rng_() % (depth > 0 ? 12 : 8);
    switch (pick) {
      case 0:
        return Value();
      case 1:
        return rng_() % 2 ? Value(Null{}) : Value(rng_() % 2 == 0);
      case 2:
        return I(static_cast<std::int64_t>(rng_() % 7) - 3);
      case 3:
        return rng_() % 4 ? F((rng_() % 100) / 4.0) : D("1.50");
      case 4:
      case 5:
        return S(text());
      case 6:
        return rng_() % 2 ? Dur(rng_() % 5) : Value(Uuid::new_v7_at(rng_() % 100).value());
      case 7:
        return SetOf({I(rng_() % 3), I(rng_() % 3)});
      case 8:
      case 9: {
        Array a;
        for (unsigned i = rng_() % 5; i > 0; --i) a.push_back(value(depth - 1));
        return Value(std::move(a));
      }
      default: {
        Object o;
        for (unsigned i = rng_() % 5; i > 0; --i) o.insert(Strand(key()), value(depth - 1));
        return Value(std::move(o));
      }
    }
  }

  // A variant of `v`: some parts kept, some changed, added or removed.
  Value mutate(const Value& v, int depth) {
    if (rng_() % 6 == 0) return value(depth);
    if (const Array* a = v.get_if<Array>()) {
      Array out;
      for (const Value& e : *a) {
        const unsigned r = rng_() % 6;
        if (r == 0) continue;
        out.push_back(r == 1 ? mutate(e, depth - 1) : e.clone());
        if (r == 2) out.push_back(value(depth - 1));
      }
      if (rng_() % 3 == 0) out.push_back(value(depth - 1));
      return Value(std::move(out));
    }
    if (const Object* o = v.get_if<Object>()) {
      Object out;
      for (const auto& [k, e] : *o) {
        const unsigned r = rng_() % 5;
        if (r == 0) continue;
        out.insert(k, r == 1 ? mutate(e, depth - 1) : e.clone());
      }
      if (rng_() % 2 == 0) out.insert(Strand(key()), value(depth - 1));
      return Value(std::move(out));
    }
    if (const Strand* s = v.get_if<Strand>()) {
      std::string t = s->to_string();
      const std::size_t pos = t.empty() ? 0 : rng_() % t.size();
      if (rng_() % 2 && !t.empty()) {
        t.erase(pos, 1 + rng_() % 3);
      } else {
        t.insert(pos, text());
      }
      return S(t);
    }
    return rng_() % 2 ? v.clone() : value(depth);
  }

 private:
  std::string text() {
    static const char* const kPieces[] = {"a", "b", " ", "\n", "%", "é", "😀", "line\n", "~", "/"};
    std::string s;
    for (unsigned i = rng_() % 8; i > 0; --i) s += kPieces[rng_() % 10];
    return s;
  }
  std::string key() {
    static const char* const kKeys[] = {"a", "b",  "c", "0",   "1",  "10",
                                        "-", "+1", "",  "x/y", "~0", "é"};
    return kKeys[rng_() % 12];
  }
  std::mt19937 rng_;
};

TEST(ValuePatch, PatchOfDiffRebuildsTheNewValue) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    ValueGen gen(seed);
    const Value a = gen.value(4);
    const Value b = seed % 4 == 0 ? gen.value(4) : gen.mutate(a, 4);
    Value target = a.clone();
    const Value ops = operations_into_value(diff(a, b));
    auto r = patch(target, ops.clone());
    ASSERT_TRUE(r.has_value()) << "seed " << seed << ": " << r.error().message();
    ASSERT_EQ(target, b) << "seed " << seed << "\nold: " << a.to_sql() << "\nnew: " << b.to_sql()
                         << "\nops: " << ops.to_sql() << "\ngot: " << target.to_sql();
  }
}

TEST(ValuePatch, FailedPatchLeavesTheValueUnchanged) {
  ValueGen gen(77);
  for (int i = 0; i < 200; ++i) {
    const Value a = gen.value(3);
    Value ops = operations_into_value(diff(a, gen.mutate(a, 3)));
    // Every valid patch followed by a failing test.
    ops.get_if<Array>()->push_back(Op("test", "/never/there", I(1)));
    Value target = a.clone();
    ASSERT_FALSE(patch(target, std::move(ops)).has_value());
    ASSERT_EQ(target, a);
    ASSERT_EQ(target.to_sql(), a.to_sql());
  }
}

}  // namespace
}  // namespace mervik::val
