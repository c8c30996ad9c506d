#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/val/builtin_arg_tuples.hpp"
#include "engine/val/experimental_target.hpp"
#include "engine/val/file_destination.hpp"
#include "engine/val/list_options.hpp"
#include "tests/engine/val/value_ops_support.hpp"

namespace mervik::val {
namespace {

using namespace test;

std::vector<Value> args_of(std::vector<Value> v) {
  return v;
}
Value closure() {
  return Value(Closure(Closure::Builtin{nullptr}));
}
Value regex(std::string_view pattern) {
  return Value(*Regex::parse(pattern));
}

// "ok", or the full text of the error.
template <class T>
std::string outcome(const std::expected<T, Error>& r) {
  return r ? "ok" : r.error().message();
}

std::string fn_error(std::string_view name, std::string_view message) {
  return "Incorrect arguments for function " + std::string(name) + "(). " + std::string(message);
}

using Collector = std::function<std::string(std::string_view, std::vector<Value>)>;
template <class F>
Collector run(F f) {
  return [f](std::string_view name, std::vector<Value> args) {
    return outcome(f(name, std::move(args)));
  };
}

struct Case {
  const char* name;
  Collector collect;
  std::vector<Value> args;
  std::string want;  // "ok" or the message after the function text
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const std::string want = c.want == "ok" ? "ok" : fn_error(c.name, c.want);
    EXPECT_EQ(c.collect(c.name, c.args), want) << c.name << " with " << c.args.size() << " args";
  }
}

TEST(FunctionArgs, CountIsCheckedBeforeAnyConversion) {
  check({
      {"search::rrf", run(collect_args_array_int_int), args_of({A({})}),
       "Expected 2 to 3 arguments"},
      {"search::rrf", run(collect_args_array_int_int), args_of({A({}), I(1)}), "ok"},
      {"search::rrf", run(collect_args_array_int_int), args_of({A({}), I(1), I(2), I(3)}),
       "Expected 2 to 3 arguments"},
      {"math::abs", run(collect_args_number), {}, "Expected 1 argument"},
      {"time::now", run(collect_args_none_b), args_of({I(1)}), "Expected no arguments"},
      {"rand", run(collect_args_none_b), {}, "ok"},
      {"array::at", run(collect_args_array_int), args_of({A({})}), "Expected 2 arguments"},
      // Wrong kinds too, yet the count is what is reported.
      {"array::at", run(collect_args_array_int), args_of({S("a"), S("b"), S("c")}),
       "Expected 2 arguments"},
      {"array::fill", run(collect_args_array_value_value_int), args_of({A({})}),
       "Expected 2 to 4 arguments"},
      {"array::fill", run(collect_args_array_value_value_int),
       args_of({A({}), I(1), I(2), I(3), I(4)}), "Expected 2 to 4 arguments"},
      {"array::fill", run(collect_args_array_value_value_int), args_of({A({}), I(1), I(2), I(3)}),
       "ok"},
      {"count", run(collect_args_value_v2), args_of({I(1), I(2)}), "Expected 0 to 1 arguments"},
      {"array::slice", run(collect_args_array_value_int_v2), {}, "Expected 1 to 3 arguments"},
      {"rand::float", run(collect_args_float_float), args_of({F(1), F(2), F(3)}),
       "Expected 0 to 2 arguments"},
      {"rand::float", run(collect_args_float_float), args_of({F(1)}), "Expected 0 or 2 arguments"},
      {"rand::int", run(collect_args_int_int_v3), args_of({I(1), I(2)}), "ok"},
      {"rand::time", run(collect_args_value_value_v3), {}, "ok"},
      // A method call passes the receiver as argument 1 and reports the method name.
      {"at", run(collect_args_array_int), args_of({A({I(1)})}), "Expected 2 arguments"},
  });
}

TEST(FunctionArgs, EachParameterKindAcceptsOnlyItsKind) {
  const std::string t = "Argument 1 was the wrong type. ";
  check({
      {"f", run(collect_args_int), args_of({F(2.0)}), "ok"},
      {"f", run(collect_args_int), args_of({D("7")}), "ok"},
      {"f", run(collect_args_int), args_of({F(2.5)}), t + "Expected `int` but found `2.5f`"},
      {"f", run(collect_args_int), args_of({D("1.5")}), t + "Expected `int` but found `1.5dec`"},
      {"f", run(collect_args_int), args_of({D("100000000000000000000")}),
       t + "Expected `int` but found `100000000000000000000dec`"},
      {"f", run(collect_args_int), args_of({S("1")}), t + "Expected `int` but found `'1'`"},
      {"f", run(collect_args_number), args_of({D("1.5")}), "ok"},
      {"f", run(collect_args_number), args_of({S("1")}), t + "Expected `number` but found `'1'`"},
      {"f", run(collect_args_string), args_of({I(1)}), t + "Expected `string` but found `1`"},
      {"f", run(collect_args_string), args_of({Value()}), t + "Expected `string` but found `NONE`"},
      {"f", run(collect_args_string), args_of({Value(Null{})}),
       t + "Expected `string` but found `NULL`"},
      {"f", run(collect_args_duration), args_of({I(1)}), t + "Expected `duration` but found `1`"},
      {"f", run(collect_args_datetime), args_of({Value()}),
       t + "Expected `datetime` but found `NONE`"},
      {"f", run(collect_args_array), args_of({SetOf({I(1)})}),
       t + "Expected `array` but found `" + SetOf({I(1)}).to_sql() + "`"},
      {"f", run(collect_args_set), args_of({A({I(1)})}), t + "Expected `set` but found `[1]`"},
      {"f", run(collect_args_object), args_of({A({})}), t + "Expected `object` but found `[]`"},
      {"f", run(collect_args_bytes), args_of({S("a")}), t + "Expected `bytes` but found `'a'`"},
      {"f", run(collect_args_geometry), args_of({A({F(1), F(2)})}),
       t + "Expected `geometry` but found `[1f, 2f]`"},
      {"f", run(collect_args_geometry), args_of({Value(Geometry(Point{1, 2}))}), "ok"},
      {"f", run(collect_args_record), args_of({S("t:1")}),
       t + "Expected `record` but found `'t:1'`"},
      {"f", run(collect_args_uuid), args_of({S("x")}), t + "Expected `uuid` but found `'x'`"},
      {"f", run(collect_args_array_closure), args_of({A({}), Value()}),
       "Argument 2 was the wrong type. Expected `function` but found `NONE`"},
      {"f", run(collect_args_array_closure), args_of({A({}), closure()}), "ok"},
      {"f", run(collect_args_number_vec), args_of({A({I(1), S("a")})}),
       t + "Expected `number` but found `'a'` when coercing element at index 1 of "
           "`array<number>`"},
      {"f", run(collect_args_string_list), args_of({A({S("a"), I(2)})}),
       t + "Expected `string` but found `2` when coercing element at index 1 of "
           "`array<string>`"},
      {"time::min", run(collect_args_datetime_list),
       args_of({A({Dt("2024-01-01T00:00:00Z"), I(1)})}),
       t + "Expected `datetime` but found `1` when coercing element at index 1 of "
           "`array<datetime>`"},
      {"time::min", run(collect_args_datetime_list), args_of({Dt("2024-01-01T00:00:00Z")}),
       t + "Expected `array<datetime>` but found `d'2024-01-01T00:00:00Z'`"},
      // Both arguments wrong: the first is reported and the second never examined.
      {"array::at", run(collect_args_array_int), args_of({S("x"), S("y")}),
       t + "Expected `array` but found `'x'`"},
  });
}

TEST(FunctionArgs, ConvertedValuesAreHandedOver) {
  auto r = collect_args_array_value_int("array::insert", args_of({A({I(1)}), S("v"), F(3.0)}));
  ASSERT_TRUE(r.has_value());
  auto& [array, value, index] = *r;
  EXPECT_EQ(array.size(), 1u);
  EXPECT_EQ(value.to_sql(), "'v'");
  EXPECT_EQ(index, std::optional<std::int64_t>(3));

  auto f = collect_args_number_vec_number("math::percentile", args_of({A({I(1), F(2.5)}), I(3)}));
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(std::get<0>(*f).size(), 2u);

  auto s = collect_args_string_string_v2("string::is_datetime", args_of({S("2024")}));
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(std::get<0>(*s), "2024");
  EXPECT_FALSE(std::get<1>(*s).has_value());

  auto fl = collect_args_float_float("rand::float", args_of({I(1), D("2.5")}));
  ASSERT_TRUE(fl.has_value());
  ASSERT_TRUE(std::get<0>(*fl).has_value());
  EXPECT_EQ(std::get<0>(*fl)->first, 1.0);
  EXPECT_EQ(std::get<0>(*fl)->second, 2.5);

  EXPECT_FALSE(std::get<0>(*collect_args_float_float("rand::float", {})).has_value());
}

TEST(FunctionArgs, OptionalParametersTellAbsentFromNone) {
  // An explicit NONE is a present argument: kept by a value parameter, refused by a typed one.
  auto count_none = collect_args_value_v2("count", args_of({Value()}));
  ASSERT_TRUE(count_none.has_value());
  ASSERT_TRUE(std::get<0>(*count_none).has_value());
  EXPECT_TRUE(std::get<0>(*count_none)->is_none());
  auto count_empty = collect_args_value_v2("count", {});
  ASSERT_TRUE(count_empty.has_value());
  EXPECT_FALSE(std::get<0>(*count_empty).has_value());

  EXPECT_FALSE(std::get<0>(*collect_args_datetime("time::day", {})).has_value());

  auto absent_bool = collect_args_value_bool("search::offsets", args_of({I(1)}));
  ASSERT_TRUE(absent_bool.has_value());
  EXPECT_FALSE(std::get<1>(*absent_bool).has_value());
  auto true_bool = collect_args_value_bool("search::offsets", args_of({I(1), Value(true)}));
  ASSERT_TRUE(true_bool.has_value());
  EXPECT_EQ(std::get<1>(*true_bool), std::optional<bool>(true));
  EXPECT_EQ(outcome(collect_args_value_bool("search::offsets", args_of({I(1), Value()}))),
            fn_error("search::offsets",
                     "Argument 2 was the wrong type. Expected `bool` but found `NONE`"));

  auto rand_string = collect_args_int_int_v2("rand::string", args_of({I(5)}));
  ASSERT_TRUE(rand_string.has_value());
  EXPECT_EQ(std::get<0>(*rand_string), std::optional<std::int64_t>(5));
  EXPECT_FALSE(std::get<1>(*rand_string).has_value());

  EXPECT_EQ(
      outcome(collect_args_float_float("rand::float", args_of({S("a")}))),
      fn_error("rand::float", "Argument 1 was the wrong type. Expected `float` but found `'a'`"));
}

TEST(FunctionArgs, RegexArgumentIsACast) {
  const std::string t = "Argument 2 was the wrong type. ";
  check({
      {"string::matches", run(collect_args_string_regex), args_of({S("x"), S("(")}),
       t + "Could not cast into `regex` using input `'('`"},
      {"string::matches", run(collect_args_string_regex), args_of({S("x"), I(1)}),
       t + "Could not cast into `regex` using input `1`"},
      {"string::matches", run(collect_args_string_regex), args_of({S("x"), regex("a+")}), "ok"},
      {"string::matches", run(collect_args_string_regex), args_of({S("x"), S("a+")}), "ok"},
  });
}

TEST(FunctionArgs, HeaderMapEntries) {
  auto ok = collect_args_value_closure_header_map(
      "api::res::headers", args_of({Value(), closure(), O({{"b", S("x")}, {"a", Value()}})}));
  ASSERT_TRUE(ok.has_value());
  const HeaderMap& headers = std::get<2>(*ok);
  EXPECT_EQ(headers, (HeaderMap{{"a", std::nullopt}, {"b", "x"}}));

  const std::string t = "Argument 3 was the wrong type. ";
  check({
      {"api::res::headers", run(collect_args_value_closure_header_map),
       args_of({Value(), closure(), O({{"a", I(1)}})}),
       t + "Expected `string` but found `1` when coercing value for key 'a' of "
           "`object<none | string>`"},
      {"api::res::headers", run(collect_args_value_closure_header_map),
       args_of({Value(), closure(), S("h")}), t + "Expected `object` but found `'h'`"},
  });
}

TEST(FunctionArgs, ArrayListTakesEveryArgument) {
  auto none = collect_args_arrays("array::concat", {});
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  auto two = collect_args_arrays("array::concat", args_of({A({I(1)}), A({})}));
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(two->size(), 2u);
  EXPECT_EQ(
      outcome(collect_args_arrays("array::concat", args_of({A({}), SetOf({})}))),
      fn_error("array::concat", "Argument 2 was the wrong type. Expected `array` but found `" +
                                    SetOf({}).to_sql() + "`"));
}

TEST(ArgumentIter, TakesCountPositionsAndReadTheLookAheadFirst) {
  {
    ArgumentIter it({});
    EXPECT_EQ(outcome(take_int_argument("f", it)), fn_error("f", "Missing an argument"));
    EXPECT_EQ(outcome(it.next("f")), fn_error("f", "Missing an argument"));
    auto b = take_bool_argument("f", it);
    ASSERT_TRUE(b.has_value());
    EXPECT_FALSE(b->has_value());
    EXPECT_EQ(it.position(), 1u);
  }
  {
    ArgumentIter it(args_of({I(1), S("two"), I(3), S("four")}));
    ASSERT_TRUE(it.look_ahead());
    EXPECT_EQ(it.remaining(), 4u);
    EXPECT_EQ(*take_int_argument("f", it), 1);  // from the slot
    EXPECT_EQ(*take_string_argument("f", it), "two");
    EXPECT_EQ(*take_float_argument("f", it), 3.0);
    EXPECT_EQ(it.position(), 4u);
    EXPECT_EQ(outcome(take_int_argument("f", it)),
              fn_error("f", "Argument 4 was the wrong type. Expected `int` but found `'four'`"));
    EXPECT_EQ(it.position(), 5u);
    EXPECT_EQ(it.remaining(), 0u);
  }
}

TEST(ExperimentalTarget, AllowedAndNotDenied) {
  using T = ExperimentalTarget;
  using S = ExperimentalTargets;
  struct Row {
    ExperimentalCapabilities caps;
    T target;
    bool want;
  };
  const Row rows[] = {
      {{S(), S()}, T::Files, false},
      {{S(), S()}, T::Gql, false},
      {{S::all(), S()}, T::Files, true},
      {{S::all(), S::of({T::Files})}, T::Files, false},
      {{S::all(), S::of({T::Files})}, T::Gql, true},
      {{S::of({T::Gql}), S()}, T::Files, false},
      {{S::of({T::Gql}), S::of({T::Mervikism})}, T::Gql, true},
      {{S::all(), S::all()}, T::Mervikism, false},
      {{S::of({}), S()}, T::Files, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.caps.allows_experimental(r.target), r.want) << experimental_target_text(r.target);
  }
  EXPECT_EQ(experimental_not_enabled_message(T::Files),
            "Experimental feature files is not enabled");
  EXPECT_EQ(experimental_target_text(T::Mervikism), "mervikism");
  EXPECT_EQ(experimental_target_text(T::Gql), "gql");
}

TEST(FileDestination, FileOrPlainText) {
  auto from_file = into_file_destination(Value(File{"bkt", "a/b"}));
  ASSERT_TRUE(from_file.has_value());
  EXPECT_EQ(from_file->key, "a/b");
  EXPECT_EQ(from_file->bucket, std::optional<std::string>("bkt"));
  auto from_text = into_file_destination(S("x/y.png"));
  ASSERT_TRUE(from_text.has_value());
  EXPECT_EQ(from_text->key, "x/y.png");
  EXPECT_FALSE(from_text->bucket.has_value());
  for (Value v : {I(1), Value(), A({S("a")})}) {
    auto r = into_file_destination(std::move(v));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), "Invalid destination file value");
  }
}

TEST(ListOptions, FieldsAndFailures) {
  struct Row {
    Value options;
    std::string want;  // "start|prefix|limit" with "-" for absent, or the error text
  };
  auto text = [](const std::expected<ListOptions, Error>& r) -> std::string {
    if (!r) return r.error().message();
    auto opt = [](const auto& o) {
      if (!o) return std::string("-");
      if constexpr (std::is_same_v<std::decay_t<decltype(*o)>, std::string>) {
        return *o;
      } else {
        return std::to_string(*o);
      }
    };
    return opt(r->start) + "|" + opt(r->prefix) + "|" + opt(r->limit);
  };
  const std::vector<Row> rows = [] {
    std::vector<Row> r;
    r.push_back({O({}), "-|-|-"});
    r.push_back({O({{"other", I(1)}}), "-|-|-"});
    r.push_back({O({{"start", S("")}}), "/|-|-"});
    r.push_back({O({{"prefix", S("photos")}, {"start", S("/a")}}), "/a|/photos|-"});
    r.push_back({O({{"limit", I(0)}}), "-|-|0"});
    r.push_back({O({{"limit", F(2.0)}}), "-|-|2"});
    r.push_back({O({{"limit", I(-1)}}), "Expected `non-negative int` but found `-1`"});
    r.push_back({O({{"limit", F(1.5)}}), "Expected `int` but found `1.5f`"});
    r.push_back({O({{"start", S("/ok")}, {"prefix", I(3)}}), "Expected `string` but found `3`"});
    return r;
  }();
  for (const Row& row : rows) {
    Value options = row.options;
    EXPECT_EQ(text(ListOptions::from_value(std::move(*options.get_if<Object>()))), row.want)
        << row.options.to_sql();
  }
}

}  // namespace
}  // namespace mervik::val
