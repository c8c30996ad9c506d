#pragma once
// Kind: the type descriptor of the query language, 25 variants in this order: any, none, null,
// bool, bytes, datetime, decimal, duration, float, int, number, object, string, uuid, regex,
// table (names), record (table names), geometry (sub-kinds), either (member kinds in written
// order), set (element kind, optional size), array (element kind, optional size), function
// (optional argument kinds, optional return kind), range, literal, file (bucket names).
//
// KindLiteral: the literal of a literal kind: String, Integer, Float, Decimal, Duration, Array
// (kinds), Object (key text to kind, ascending key order), Bool, in this order.
//
// Kinds compare structurally and hash consistently with that equality (a Float literal compares
// by its bits, so that equality stays reflexive for NaN).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/val/box.hpp"
#include "engine/val/decimal.hpp"
#include "engine/val/duration.hpp"
#include "engine/val/geometry_kind.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/vec_map.hpp"

namespace mervik::val {

class Kind;

class KindLiteral {
 public:
  struct String {
    Strand text;
  };
  struct Integer {
    std::int64_t value = 0;
  };
  struct Float {
    double value = 0.0;
  };
  struct Decimal {
    val::Decimal value;
  };
  struct Duration {
    val::Duration value;
  };
  struct Array {
    std::vector<Kind> kinds;
  };
  struct Object {
    VecMap<Strand, Kind> fields;
  };
  struct Bool {
    bool value = false;
  };
  using Variant = std::variant<String, Integer, Float, Decimal, Duration, Array, Object, Bool>;

  KindLiteral(String v) : v_(std::move(v)) {}  // NOLINT
  KindLiteral(Integer v) : v_(v) {}            // NOLINT
  KindLiteral(Float v) : v_(v) {}              // NOLINT
  KindLiteral(Decimal v) : v_(v) {}            // NOLINT
  KindLiteral(Duration v) : v_(v) {}           // NOLINT
  KindLiteral(Array v) : v_(std::move(v)) {}   // NOLINT
  KindLiteral(Object v) : v_(std::move(v)) {}  // NOLINT
  KindLiteral(Bool v) : v_(v) {}               // NOLINT

  std::size_t index() const noexcept { return v_.index(); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }

  friend bool operator==(const KindLiteral& a, const KindLiteral& b) noexcept;
  // The literal's query text: a quoted text, an integer, a float ("1.5f", "NaN"), a decimal
  // ("1.5dec"), a duration, "[k, k]", "{key: k, ...}", true or false.
  void fmt_sql(std::string& out) const;
  std::size_t hash() const noexcept;

 private:
  Variant v_;
};

class Kind {
 public:
  struct Any {};
  struct None {};
  struct Null {};
  struct Bool {};
  struct Bytes {};
  struct Datetime {};
  struct Decimal {};
  struct Duration {};
  struct Float {};
  struct Int {};
  struct Number {};
  struct Object {};
  struct String {};
  struct Uuid {};
  struct Regex {};
  struct Table {
    std::vector<Strand> names;
  };
  struct Record {
    std::vector<Strand> tables;
  };
  struct Geometry {
    std::vector<GeometryKind> kinds;
  };
  struct Either {
    std::vector<Kind> kinds;
  };
  struct Set {
    Box<Kind> element;
    std::optional<std::uint64_t> size;
  };
  struct Array {
    Box<Kind> element;
    std::optional<std::uint64_t> size;
  };
  struct Function {
    std::optional<std::vector<Kind>> args;
    std::optional<Box<Kind>> returns;
  };
  struct Range {};
  struct Literal {
    Box<KindLiteral> literal;
  };
  struct File {
    std::vector<Strand> buckets;
  };

  using Variant = std::variant<Any, None, Null, Bool, Bytes, Datetime, Decimal, Duration, Float,
                               Int, Number, Object, String, Uuid, Regex, Table, Record, Geometry,
                               Either, Set, Array, Function, Range, Literal, File>;

  // Variant positions, for switching on `index()`.
  enum Index : std::uint8_t {
    kAny,
    kNone,
    kNull,
    kBool,
    kBytes,
    kDatetime,
    kDecimal,
    kDuration,
    kFloat,
    kInt,
    kNumber,
    kObject,
    kString,
    kUuid,
    kRegex,
    kTable,
    kRecord,
    kGeometry,
    kEither,
    kSet,
    kArray,
    kFunction,
    kRange,
    kLiteral,
    kFile,
  };

  Kind() : v_(Any{}) {}
  template <typename T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::decay_t<T>, Kind>)Kind(T&& alt)
      : v_(std::forward<T>(alt)) {}  // NOLINT

  // The set or array kind of `element` (any when omitted) with an optional size.
  static Kind set_of(Kind element, std::optional<std::uint64_t> size = std::nullopt);
  static Kind array_of(Kind element, std::optional<std::uint64_t> size = std::nullopt);
  static Kind literal(KindLiteral lit);

  std::size_t index() const noexcept { return v_.index(); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  template <typename T>
  T* get_if() noexcept {
    return std::get_if<T>(&v_);
  }
  template <typename T>
  bool is() const noexcept {
    return std::holds_alternative<T>(v_);
  }

  // True for any and none, and for an either with a member that allows none (recursively).
  bool allows_none() const noexcept;
  // The either of none and `kind`: members flattened from an either, duplicates dropped, a single
  // member left unwrapped.
  static Kind either_with_none(Kind kind);

  friend bool operator==(const Kind& a, const Kind& b) noexcept;
  // The kind's query text: "int", "record<a | b>", "array<string, 3>", "none | int", ...
  void fmt_sql(std::string& out) const;
  std::string to_sql() const;
  std::size_t hash() const noexcept;

 private:
  Variant v_;
};

}  // namespace mervik::val

template <>
struct std::hash<mervik::val::Kind> {
  std::size_t operator()(const mervik::val::Kind& k) const noexcept { return k.hash(); }
};
