#pragma once
// Part: one step of an idiom, 15 variants in this order: All, Flatten, Last, First, Field, Where,
// Lookup, Value, Start, Method, Destructure, Optional, Recurse, Doc, RepeatRecurse.
//
// Text of each step after the preceding ones: ".*", "…", "[$]", "[0]", "." name,
// "[WHERE " condition "]", the lookup's arrow form, "[" expression "]", the start expression,
// "." name "(" arguments ")", ".{ " entries " }", ".?", ".{" bound instruction "}(" path ")",
// "@", ".@".
//
// Equality (`eq`): same variant and equal payloads (names byte for byte, expressions by
// `Expr::eq`, lookups field by field). The order (`cmp`) ranks Field first, then All, Flatten,
// Last, First, then the rest by position; only Field (by name) and Method (by name, then argument
// count) look at their payload, so two parts of any other same variant are equal there.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/expr/expr.hpp"
#include "engine/expr/idiom.hpp"
#include "engine/expr/recurse.hpp"
#include "engine/val/box.hpp"
#include "engine/val/strand.hpp"

namespace mervik::expr {

class DestructurePart;
class Lookup;

class Part {
 public:
  struct All {};
  struct Flatten {};
  struct Last {};
  struct First {};
  struct Field {
    val::Strand name;
  };
  struct Where {
    ExprPtr cond;  // never null
  };
  struct Lookup {
    val::Box<expr::Lookup> lookup;
  };
  struct Value {
    ExprPtr expr;  // never null
  };
  struct Start {
    ExprPtr expr;  // never null
  };
  struct Method {
    val::Strand name;
    std::vector<ExprPtr> args;  // none null
  };
  struct Destructure {
    std::vector<DestructurePart> items;
  };
  struct Optional {};
  struct Recurse {
    expr::Recurse bound;
    std::optional<Idiom> path;
    std::optional<RecurseInstruction> instruction;
  };
  struct Doc {};
  struct RepeatRecurse {};

  using Variant = std::variant<All, Flatten, Last, First, Field, Where, Lookup, Value, Start,
                               Method, Destructure, Optional, Recurse, Doc, RepeatRecurse>;

  enum class Kind : std::uint8_t {
    All,
    Flatten,
    Last,
    First,
    Field,
    Where,
    Lookup,
    Value,
    Start,
    Method,
    Destructure,
    Optional,
    Recurse,
    Doc,
    RepeatRecurse,
  };

  // Out of line, as are copying, moving and destruction: the Lookup payload is complete only in
  // "engine/expr/lookup.hpp".
  Part(All p);            // NOLINT
  Part(Flatten p);        // NOLINT
  Part(Last p);           // NOLINT
  Part(First p);          // NOLINT
  Part(Field p);          // NOLINT
  Part(Where p);          // NOLINT
  Part(Lookup p);         // NOLINT
  Part(Value p);          // NOLINT
  Part(Start p);          // NOLINT
  Part(Method p);         // NOLINT
  Part(Destructure p);    // NOLINT
  Part(Optional p);       // NOLINT
  Part(Recurse p);        // NOLINT
  Part(Doc p);            // NOLINT
  Part(RepeatRecurse p);  // NOLINT
  Part(const Part& other);
  Part(Part&& other) noexcept;
  Part& operator=(const Part& other);
  Part& operator=(Part&& other) noexcept;
  ~Part();

  static Part field(std::string_view name);
  // A `Value` part holding the integer literal `i`.
  static Part index(std::int64_t i);

  Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
  const Variant& variant() const noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  template <typename T>
  bool is() const noexcept {
    return std::holds_alternative<T>(v_);
  }

  static bool eq(const Part& a, const Part& b) noexcept;
  static std::weak_ordering cmp(const Part& a, const Part& b) noexcept;
  friend bool operator==(const Part& a, const Part& b) noexcept { return eq(a, b); }

  // The position a `Value` part holding a number literal stands for: an integer as its 64-bit
  // two's-complement bits (-1 gives 2^64 - 1); a float truncated toward zero, NaN and negative
  // values giving 0 and values of 2^64 or more its largest value; a decimal truncated toward zero
  // when not negative and below 2^64, otherwise 0. Nothing for any other part.
  std::optional<std::uint64_t> as_index() const noexcept;
  // The number literal of a `Value` part; null otherwise.
  const val::Number* number_literal() const noexcept;

  // The query-language text of the part after preceding parts.
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  std::string to_sql() const;
  // The part's raw text after the first part of an idiom's raw text.
  std::string to_raw_string() const;
  void append_raw(std::string& out) const;

 private:
  Variant v_;
};

}  // namespace mervik::expr

// DestructurePart is defined in terms of Part; included here so that every user of Part sees it
// whole. The Lookup payload is in "engine/expr/lookup.hpp"; only code that builds or reads a
// lookup needs it.
#include "engine/expr/destructure_part.hpp"
