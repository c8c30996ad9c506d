// The path model: text forms, equality, order and index reading of parts and idioms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/expr/idiom_expr.hpp"
#include "engine/expr/lookup.hpp"
#include "engine/expr/number_literal.hpp"
#include "engine/expr/parent_reference.hpp"
#include "path_test_support.hpp"

namespace mervik::expr {
namespace {

using namespace test;

class TableExpr final : public Expr {
 public:
  explicit TableExpr(std::string name) : name_(name) {}
  void fmt_sql(std::string& out, val::QueryTextFormat = {}) const override {
    out += "`" + name_.to_string() + "`";
  }
  bool eq(const Expr& o) const noexcept override { return o.table() && *o.table() == name_; }
  bool references_parent() const noexcept override { return false; }
  const val::Strand* table() const noexcept override { return &name_; }

 private:
  val::Strand name_;
};

Idiom fields(std::vector<std::string> names) {
  std::vector<Part> parts;
  for (const auto& n : names) parts.push_back(Part::field(n));
  return Idiom(std::move(parts));
}

TEST(IdiomText, RawAndDisplayForms) {
  struct Case {
    Idiom idiom;
    std::string raw;
    std::string display;
  };
  std::vector<Part> all_then_a{Part(Part::All{}), Part::field("a")};
  std::vector<Part> first_then_index{Part::field("a"), Part(Part::First{}), Part::index(3)};
  const Case cases[] = {
      {Idiom(), "", ""},
      {Path("a"), "a", "a"},
      {Path("a.b"), "a.b", "a.b"},
      {Idiom(first_then_index), "a[0][3]", "a[0][3]"},
      {Path("a[$]"), "a[$]", "a[$]"},
      {Path("a.*"), "a.*", "a.*"},
      {Path("a....?"), "a\u2026.?", "a\u2026.?"},
      {Idiom(all_then_a), ".*.a", ".*.a"},
      // A reserved word leads bare in the raw text only.
      {fields({"SELECT"}), "SELECT", "`SELECT`"},
      {fields({"a", "select"}), "a.select", "a.select"},
      {fields({"1a"}), "`1a`", "`1a`"},
      {fields({"a b"}), "`a b`", "`a b`"},
      {fields({"\u00e9"}), "`\u00e9`", "`\u00e9`"},
      {fields({""}), "``", "``"},
      {fields({"NaN"}), "`NaN`", "`NaN`"},
      {fields({"Infinity"}), "`Infinity`", "`Infinity`"},
      {fields({"nan"}), "nan", "nan"},
      {fields({"infinity"}), "infinity", "infinity"},
      {fields({"a`b\\c"}), "`a\\`b\\\\c`", "`a\\`b\\\\c`"},
      {fields({"a\nb"}), "`a\\nb`", "`a\\nb`"},
      {fields({"x", "a b"}), "x.`a b`", "x.`a b`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.idiom.to_raw_string(), c.raw);
    EXPECT_EQ(c.idiom.to_sql(), c.display);
  }
}

TEST(IdiomText, StartParts) {
  // A table start is written as stored, unquoted, in the raw text.
  Idiom table{{Part(Part::Start{std::make_shared<TableExpr>("my table")}), Part::field("a")}};
  EXPECT_EQ(table.to_raw_string(), "my table.a");
  // An idiom start gives its own raw text; a negative number is parenthesised when displayed.
  Idiom nested{{Part(Part::Start{make_idiom_expr(Path("x.y"))}), Part::field("z")}};
  EXPECT_EQ(nested.to_raw_string(), "x.y.z");
  Idiom negative{{Part(Part::Start{make_int_literal(-1)}), Part(Part::Method{"abs", {}})}};
  EXPECT_EQ(negative.to_sql(), "(-1).abs()");
  EXPECT_EQ(negative.to_raw_string(), "-1.abs()");
}

TEST(PartText, CompoundParts) {
  std::vector<DestructurePart> inner{DestructurePart::Field{"e"}};
  Part destructure(Part::Destructure{{DestructurePart::Field{"a"}, DestructurePart::All{"b"},
                                      DestructurePart::Aliased{"c", Path("x.y")},
                                      DestructurePart::Destructure{"d", inner}}});
  EXPECT_EQ(destructure.to_sql(), ".{ a, b.*, c: x.y, d.{ e } }");
  EXPECT_EQ(Part(Part::Destructure{}).to_sql(), ".{  }");
  std::string pretty;
  destructure.fmt_sql(pretty, val::QueryTextFormat::pretty_at(0));
  EXPECT_EQ(pretty, ".{a,\nb.*,\nc: x.y,\nd.{e}}");

  Part where(Part::Where{E("x = 1")});
  EXPECT_EQ(where.to_sql(), "[WHERE x = 1]");
  Part method(Part::Method{"slice", {make_int_literal(1), E("$n")}});
  EXPECT_EQ(method.to_sql(), ".slice(1, $n)");

  Lookup knows;
  knows.what.push_back(LookupSubject::Table{"knows", std::nullopt});
  Lookup person = knows;
  person.what.front() = LookupSubject::Table{"person", std::nullopt};
  Part recurse(Part::Recurse{Recurse::Range{1, 3},
                             Idiom({Part(Part::Lookup{val::Box<Lookup>(knows)}),
                                    Part(Part::Lookup{val::Box<Lookup>(person)})}),
                             RecurseInstruction::Collect{true}});
  EXPECT_EQ(recurse.to_sql(), ".{1..3+collect+inclusive}(->knows->person)");
  EXPECT_EQ(Part(Part::Recurse{Recurse::Fixed{4}, std::nullopt, std::nullopt}).to_sql(), ".{4}");
  EXPECT_EQ(Part(Part::Recurse{Recurse::Range{std::nullopt, 3}, std::nullopt,
                               RecurseInstruction::Shortest{E("person:b"), false}})
                .to_sql(),
            ".{..3+shortest=person:b}");
  EXPECT_EQ(Part(Part::Doc{}).to_sql(), "@");
  EXPECT_EQ(Part(Part::RepeatRecurse{}).to_sql(), ".@");
}

TEST(LookupText, ShortAndLongForms) {
  auto table = [](std::string t) {
    return LookupSubject(LookupSubject::Table{val::Strand(t), std::nullopt});
  };
  auto range = [](std::string t, val::Bound<RecordIdKeyLit> s, val::Bound<RecordIdKeyLit> e) {
    return LookupSubject(LookupSubject::Range{
        val::Strand(t), RecordIdKeyRangeLit{std::move(s), std::move(e)}, std::nullopt});
  };
  using KB = val::Bound<RecordIdKeyLit>;
  struct Case {
    Lookup lookup;
    std::string text;
  };
  std::vector<Case> cases;
  {
    Lookup l;
    l.what.push_back(table("knows"));
    cases.push_back({l, "->knows"});
  }
  {
    Lookup l;
    l.kind = LookupKind::graph(Dir::In);
    l.what.push_back(range("likes", KB::included(std::int64_t{1}), KB::excluded(std::int64_t{5})));
    cases.push_back({l, "<-likes:1..5"});
  }
  {
    Lookup l;
    l.kind = LookupKind::graph(Dir::Both);
    cases.push_back({l, "<->?"});
  }
  {
    Lookup l;
    l.what = {table("knows"), table("likes")};
    cases.push_back({l, "->(knows, likes)"});
  }
  {
    Lookup l;
    l.what.push_back(table("knows"));
    l.cond = E("since > 2020");
    cases.push_back({l, "->(knows WHERE since > 2020)"});
  }
  {
    Lookup l;
    l.what.push_back(range("likes", KB::excluded(std::int64_t{1}), KB::unbounded()));
    cases.push_back({l, "->(likes:1>..)"});
  }
  {
    Lookup l;
    l.kind = LookupKind::reference();
    l.what.push_back(LookupSubject::Table{"post", std::string("author")});
    cases.push_back({l, "<~(post FIELD author)"});
  }
  {
    Lookup l;
    l.expr = Fields::value_id();
    l.only = true;
    l.what.push_back(table("knows"));
    l.group = std::vector<Idiom>{};
    l.order = Ordering(Ordering::OrderList{Order{Path("a"), true, true, false}});
    l.limit = make_int_literal(5);
    l.alias = Path("friends");
    cases.push_back({l,
                     "->(SELECT VALUE id FROM ONLY knows GROUP ALL ORDER BY a COLLATE NUMERIC DESC "
                     "LIMIT 5 AS friends)"});
  }
  {
    // Clauses without a projection, condition or alias still need the long form to read back.
    Lookup l;
    l.what.push_back(table("knows"));
    l.split = std::vector<Idiom>{Path("a"), Path("b")};
    l.order = Ordering(Ordering::Random{});
    cases.push_back({l, "->(knows SPLIT ON a, b ORDER BY RAND())"});
  }
  for (const auto& c : cases) EXPECT_EQ(c.lookup.to_sql(), c.text);
}

TEST(PartEquality, VariantsAndPayloads) {
  EXPECT_EQ(Path("a.b"), Path("a.b"));
  EXPECT_NE(Path("a.b"), Path("a.B"));
  EXPECT_NE(Path("a"), Path("a.b"));
  // Separately built filters with equal conditions are equal.
  EXPECT_EQ(Part(Part::Where{E("x = 1")}), Part(Part::Where{E("x = 1")}));
  EXPECT_NE(Part(Part::Where{E("x = 1")}), Part(Part::Where{E("x = 2")}));
  EXPECT_EQ(Part(Part::All{}), Part(Part::All{}));
  EXPECT_NE(Part(Part::First{}), Part::index(0));

  Lookup a;
  a.what.push_back(LookupSubject::Table{"knows", std::nullopt});
  Lookup b = a;
  EXPECT_EQ(Part(Part::Lookup{val::Box<Lookup>(a)}), Part(Part::Lookup{val::Box<Lookup>(b)}));
  b.only = true;
  EXPECT_NE(Part(Part::Lookup{val::Box<Lookup>(a)}), Part(Part::Lookup{val::Box<Lookup>(b)}));

  // Number literals: floats by bits, decimals by value, kinds apart.
  auto lit = [](val::Number n) { return Part(Part::Value{make_number_literal(n)}); };
  EXPECT_NE(lit(val::Number::from_float(0.0)), lit(val::Number::from_float(-0.0)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(lit(val::Number::from_float(nan)), lit(val::Number::from_float(nan)));
  EXPECT_EQ(lit(val::Number::from_decimal(*val::Decimal::parse("1.0"))),
            lit(val::Number::from_decimal(*val::Decimal::parse("1.00"))));
  EXPECT_NE(lit(val::Number::from_float(1.0)), lit(val::Number::from_int(1)));

  // Copies are equal and independent.
  Idiom original = Path("a[3].b");
  Idiom copy = original;
  original.parts.clear();
  EXPECT_EQ(copy, Path("a[3].b"));
}

TEST(PartOrder, CoarserThanEquality) {
  auto cmp = [](const Idiom& a, const Idiom& b) { return Idiom::cmp(a, b); };
  EXPECT_TRUE(cmp(Path("a.b"), Path("a.c")) < 0);
  EXPECT_TRUE(cmp(Path("a"), Path("a.b")) < 0);
  EXPECT_TRUE(cmp(Path("a[0]"), Path("a[1]")) == 0);
  EXPECT_NE(Path("a[0]"), Path("a[1]"));
  // Field ranks before All, All before Last; other variants by position.
  EXPECT_TRUE(Part::cmp(Part::field("z"), Part(Part::All{})) < 0);
  EXPECT_TRUE(Part::cmp(Part(Part::All{}), Part(Part::Last{})) < 0);
  EXPECT_TRUE(Part::cmp(Part(Part::First{}), Part(Part::Where{E("x")})) < 0);
  Part len0(Part::Method{"len", {}});
  Part len1(Part::Method{"len", {make_int_literal(1)}});
  Part f1(Part::Method{"f", {make_int_literal(1)}});
  Part f2(Part::Method{"f", {make_int_literal(2)}});
  EXPECT_TRUE(Part::cmp(len0, len1) < 0);
  EXPECT_TRUE(Part::cmp(f1, f2) == 0);
}

TEST(PartIndex, NumberLiteralsAsPositions) {
  auto dec = [](const char* t) {
    return Part(
        Part::Value{make_number_literal(val::Number::from_decimal(*val::Decimal::parse(t)))});
  };
  auto flt = [](double f) {
    return Part(Part::Value{make_number_literal(val::Number::from_float(f))});
  };
  EXPECT_EQ(Part::index(3).as_index(), 3u);
  EXPECT_EQ(Part::index(-1).as_index(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(flt(1.9).as_index(), 1u);
  EXPECT_EQ(flt(-1.0).as_index(), 0u);
  EXPECT_EQ(flt(std::nan("")).as_index(), 0u);
  EXPECT_EQ(flt(1e30).as_index(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(dec("3.7").as_index(), 3u);
  EXPECT_EQ(dec("-2").as_index(), 0u);
  EXPECT_EQ(dec("99999999999999999999999").as_index(), 0u);
  EXPECT_FALSE(Part::field("3").as_index());
  EXPECT_FALSE(Part(Part::Value{E("$i")}).as_index());
  EXPECT_FALSE(Part(Part::First{}).as_index());
}

TEST(DestructurePath, EntriesStandForPaths) {
  EXPECT_EQ(DestructurePart(DestructurePart::All{"a"}).path(), Path("a.*"));
  EXPECT_EQ(DestructurePart(DestructurePart::Field{"a"}).path(), Path("a"));
  // An aliased entry's path is its idiom, not starting with the entry's name.
  EXPECT_EQ(DestructurePart(DestructurePart::Aliased{"x", Path("a.b")}).path(), Path("a.b"));
  const DestructurePart nested(DestructurePart::Destructure{"a", {DestructurePart::Field{"b"}}});
  EXPECT_EQ(nested.path().to_sql(), "a.{ b }");
}

TEST(ParentReference, PartsHoldingExpressions) {
  const ExprPtr parent = E("$parent.x = x", nullptr, true);
  const ExprPtr plain = E("x = 1");
  Lookup with_cond;
  with_cond.cond = parent;
  Lookup with_alias;
  with_alias.alias = Idiom({Part(Part::Where{parent})});
  struct Case {
    Part part;
    bool expected;
  };
  const Case cases[] = {
      {Part(Part::Where{parent}), true},
      {Part(Part::Where{plain}), false},
      {Part(Part::Value{parent}), true},
      {Part(Part::Start{parent}), true},
      {Part(Part::Method{"f", {plain, parent}}), true},
      {Part(Part::Method{"f", {plain}}), false},
      {Part(Part::Lookup{val::Box<Lookup>(with_cond)}), true},
      {Part(Part::Lookup{val::Box<Lookup>(with_alias)}), true},
      {Part(Part::Lookup{val::Box<Lookup>(Lookup{})}), false},
      {Part(Part::Destructure{{DestructurePart::Destructure{
           "a", {DestructurePart::Aliased{"b", Idiom({Part(Part::Where{parent})})}}}}}),
       true},
      {Part(Part::Destructure{{DestructurePart::Field{"a"}}}), false},
      {Part(Part::Recurse{Recurse::Fixed{1}, Idiom({Part(Part::Value{parent})}), std::nullopt}),
       true},
      {Part(Part::Recurse{Recurse::Fixed{1}, std::nullopt,
                          RecurseInstruction::Shortest{parent, false}}),
       true},
      {Part(Part::Recurse{Recurse::Fixed{1}, Path("a"), RecurseInstruction::Collect{false}}),
       false},
      {Part::field("parent"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(references_parent(c.part), c.expected) << c.part.to_sql();
  EXPECT_TRUE(
      make_idiom_expr(Idiom({Part::field("a"), Part(Part::Where{parent})}))->references_parent());
}

TEST(RecordIdKeyText, KeysOfRanges) {
  using KB = val::Bound<RecordIdKeyLit>;
  const RecordIdKeyRangeLit strings{KB::included(val::Strand("a")),
                                    KB::included(val::Strand("123"))};
  EXPECT_EQ(
      [&] {
        std::string o;
        strings.fmt_sql(o);
        return o;
      }(),
      "a..=`123`");
  const RecordIdKeyRangeLit mixed{
      KB::unbounded(),
      KB::excluded(RecordIdKeyLit(std::vector<ObjectEntry>{{"k", make_int_literal(1)}}))};
  EXPECT_EQ(
      [&] {
        std::string o;
        mixed.fmt_sql(o);
        return o;
      }(),
      "..{ k: 1 }");
  EXPECT_EQ(
      [&] {
        std::string o;
        RecordIdKeyLit(Gen::Ulid).fmt_sql(o);
        return o;
      }(),
      "ulid()");
  EXPECT_EQ(RecordIdKeyLit(std::int64_t{5}), RecordIdKeyLit(std::int64_t{5}));
  EXPECT_NE(RecordIdKeyLit(std::int64_t{5}), RecordIdKeyLit(val::Strand("5")));
}

}  // namespace
}  // namespace mervik::expr
