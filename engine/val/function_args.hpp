#pragma once
// Argument collectors of built-in functions: `collect_args<P...>(name, args)` checks the number
// of arguments, then converts them left to right into the typed parameters P..., or fails with
// one InvalidFunctionArguments naming `name` (the function or method name as called; used for
// nothing else). The argument list is always consumed: every value is either moved into the
// result or dropped.
//
// Parameters (namespace `arg`), each with the take that converts it (argument_takers.hpp):
//   Value (unconverted), String, Int, Float, Number, Bool, Duration, Datetime, Array, Set,
//   Object, Geometry, Bytes, File, Closure, Record, Uuid, NumberList, StringList, DatetimeList,
//   Regex, HeaderMap;
//   Opt<P>       optional: absent when the call has no argument at its place (a NONE written in
//                the call is present and converted like any other value);
//   OptPair<P,Q> two parameters given together or not at all.
// Optional parameters only follow required ones. The result is a std::tuple of the parameters'
// types in order; Opt<P> gives std::optional, OptPair a std::optional of a pair.
//
// Count rule, before any conversion (k required, m in all, an OptPair counting 2 optional):
//   m = 0        "Expected no arguments"
//   k = m = 1    "Expected 1 argument"
//   k = m > 1    "Expected {m} arguments"
//   k < m        "Expected {k} to {m} arguments"
// An OptPair given its first argument alone converts it, then fails with "Expected 0 or 2
// arguments". The first conversion failure ends the collection: "Argument {n} was the wrong
// type. {error}"; later arguments are not examined.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ctx/error.hpp"
#include "engine/val/argument_iter.hpp"
#include "engine/val/argument_takers.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

// The count rule's message for k required of m parameters.
std::string argument_count_message(std::size_t required, std::size_t total);

inline constexpr std::string_view kOptionalPairMessage = "Expected 0 or 2 arguments";

namespace arg {

#define MERVIK_ARG_KIND(Name, Type, taker)                                            \
  struct Name {                                                                       \
    using type = Type;                                                                \
    static std::expected<type, Error> take(std::string_view name, ArgumentIter& it) { \
      return taker(name, it);                                                         \
    }                                                                                 \
  };

MERVIK_ARG_KIND(String, std::string, take_string_argument)
MERVIK_ARG_KIND(Int, std::int64_t, take_int_argument)
MERVIK_ARG_KIND(Float, double, take_float_argument)
MERVIK_ARG_KIND(Number, ::mervik::val::Number, take_number_argument)
MERVIK_ARG_KIND(Duration, ::mervik::val::Duration, take_duration_argument)
MERVIK_ARG_KIND(Datetime, ::mervik::val::Datetime, take_datetime_argument)
MERVIK_ARG_KIND(Array, ::mervik::val::Array, take_array_argument)
MERVIK_ARG_KIND(Set, VecSet, take_set_argument)
MERVIK_ARG_KIND(Object, ::mervik::val::Object, take_object_argument)
MERVIK_ARG_KIND(Geometry, ::mervik::val::Geometry, take_geometry_argument)
MERVIK_ARG_KIND(Bytes, ::mervik::val::Bytes, take_bytes_argument)
MERVIK_ARG_KIND(File, ::mervik::val::File, take_file_argument)
MERVIK_ARG_KIND(Closure, ::mervik::val::Closure, take_closure_argument)
MERVIK_ARG_KIND(Record, RecordId, take_record_argument)
MERVIK_ARG_KIND(Uuid, ::mervik::val::Uuid, take_uuid_argument)
MERVIK_ARG_KIND(NumberList, std::vector<::mervik::val::Number>, take_number_array_argument)
MERVIK_ARG_KIND(StringList, std::vector<std::string>, take_string_list_argument)
MERVIK_ARG_KIND(DatetimeList, std::vector<::mervik::val::Datetime>, take_datetime_list_argument)
MERVIK_ARG_KIND(Regex, ::mervik::val::Regex, take_regex_argument)
MERVIK_ARG_KIND(HeaderMap, ::mervik::val::HeaderMap, take_header_map_argument)

#undef MERVIK_ARG_KIND

struct Value {
  using type = ::mervik::val::Value;
  static std::expected<type, Error> take(std::string_view name, ArgumentIter& it) {
    return it.next(name);
  }
};

// A required bool; the count rule guarantees its argument.
struct Bool {
  using type = bool;
  static std::expected<type, Error> take(std::string_view name, ArgumentIter& it) {
    auto b = take_bool_argument(name, it);
    if (!b) return std::unexpected(std::move(b.error()));
    if (!*b) {
      return std::unexpected(Error::invalid_function_arguments(
          std::string(name), std::string(kMissingArgumentMessage)));
    }
    return **b;
  }
};

template <class P>
struct Opt {
  using type = std::optional<typename P::type>;
  static constexpr std::size_t kOptional = 1;
  static std::expected<type, Error> take(std::string_view name, ArgumentIter& it) {
    if (!it.look_ahead()) return type();
    auto v = P::take(name, it);
    if (!v) return std::unexpected(std::move(v.error()));
    return type(std::move(*v));
  }
};

template <class P, class Q>
struct OptPair {
  using type = std::optional<std::pair<typename P::type, typename Q::type>>;
  static constexpr std::size_t kOptional = 2;
  static std::expected<type, Error> take(std::string_view name, ArgumentIter& it) {
    if (!it.look_ahead()) return type();
    auto first = P::take(name, it);
    if (!first) return std::unexpected(std::move(first.error()));
    if (!it.look_ahead()) {
      return std::unexpected(
          Error::invalid_function_arguments(std::string(name), std::string(kOptionalPairMessage)));
    }
    auto second = Q::take(name, it);
    if (!second) return std::unexpected(std::move(second.error()));
    return type(std::in_place, std::move(*first), std::move(*second));
  }
};

// How many arguments a parameter may take when optional (0 for a required one).
template <class P>
constexpr std::size_t optional_count() {
  if constexpr (requires { P::kOptional; }) {
    return P::kOptional;
  } else {
    return 0;
  }
}

}  // namespace arg

template <class... Ps>
using ArgsOf = std::tuple<typename Ps::type...>;

template <class... Ps>
std::expected<ArgsOf<Ps...>, Error> collect_args(std::string_view name, std::vector<Value> args) {
  constexpr std::size_t optional = (std::size_t{0} + ... + arg::optional_count<Ps>());
  constexpr std::size_t required = (std::size_t{0} + ... + (arg::optional_count<Ps>() == 0));
  constexpr std::size_t total = required + optional;
  static_assert(
      [] {
        bool seen_optional = false;
        for (bool opt : {false, (arg::optional_count<Ps>() > 0)...}) {
          if (seen_optional && !opt) return false;
          seen_optional = seen_optional || opt;
        }
        return true;
      }(),
      "optional parameters follow the required ones");
  if (args.size() < required || args.size() > total) {
    return std::unexpected(Error::invalid_function_arguments(
        std::string(name), argument_count_message(required, total)));
  }
  ArgumentIter it(std::move(args));
  std::tuple<std::optional<typename Ps::type>...> staged;
  std::optional<Error> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    // Left to right; after the first failure nothing more is taken.
    (
        [&] {
          if (failure) return;
          auto v = Ps::take(name, it);
          if (v) {
            std::get<I>(staged).emplace(std::move(*v));
          } else {
            failure.emplace(std::move(v.error()));
          }
        }(),
        ...);
  }
  (std::index_sequence_for<Ps...>{});
  if (failure) return std::unexpected(std::move(*failure));
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ArgsOf<Ps...>(std::move(*std::get<I>(staged))...);
  }
  (std::index_sequence_for<Ps...>{});
}

// The variadic list of arrays (array::concat): any number of arguments, each an Array.
std::expected<std::vector<Array>, Error> collect_args_arrays(std::string_view name,
                                                             std::vector<Value> args);

}  // namespace mervik::val
