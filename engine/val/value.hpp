#pragma once
// Value: the engine's value, one of 19 variants in this order (the position is the variant index
// of the stored forms): None, Null, Bool, Number, String, Duration, Datetime, Uuid, Array, Set,
// Object, Geometry, Bytes, Table, RecordId, File, Regex, Range, Closure.
//
// Copying is a deep copy (`clone`), moving is cheap. Copying and destroying run over an explicit
// work list, so arbitrarily deep arrays, sets, objects and ranges never exhaust the stack.
// Equality (`eq`) and the orders (`cmp`, `total_cmp`) recurse once per nesting level; their depth
// is bounded by the nesting limits of whoever built the value (decoders, parser).
//
// Relations:
// - `eq`: same variant, then contents (numbers by value across Int, Float and Decimal; no other
//   conversion between kinds). Not reflexive for geometries with NaN coordinates and native
//   closures.
// - `cmp`: variants by index, then contents; may answer Incomparable (NaN geometry coordinates).
// - `total_cmp`: the strict weak order used for sorting and for sets: equal to `cmp` wherever
//   `cmp` is not Incomparable, with NaN coordinates ordered after numbers.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/val/box.hpp"
#include "engine/val/bytes.hpp"
#include "engine/val/closure.hpp"
#include "engine/val/datetime.hpp"
#include "engine/val/decimal.hpp"
#include "engine/val/duration.hpp"
#include "engine/val/file.hpp"
#include "engine/val/geometry.hpp"
#include "engine/val/kind.hpp"
#include "engine/val/number.hpp"
#include "engine/val/ordering.hpp"
#include "engine/val/query_text_format.hpp"
#include "engine/val/record_id.hpp"
#include "engine/val/regex.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/table.hpp"
#include "engine/val/uuid.hpp"
#include "engine/val/value_fwd.hpp"
#include "engine/val/vec_map.hpp"
#include "engine/val/vec_set.hpp"

namespace mervik::val {

class CoerceError;

struct None {
  friend constexpr bool operator==(None, None) noexcept { return true; }
};
struct Null {
  friend constexpr bool operator==(Null, Null) noexcept { return true; }
};

class Value {
 public:
  using Variant =
      std::variant<None, Null, bool, Number, Strand, Duration, Datetime, Uuid, Array, VecSet,
                   Object, Geometry, Bytes, Table, RecordId, File, Regex, Box<Range>, Box<Closure>>;

  enum class Index : std::uint8_t {
    None,
    Null,
    Bool,
    Number,
    String,
    Duration,
    Datetime,
    Uuid,
    Array,
    Set,
    Object,
    Geometry,
    Bytes,
    Table,
    RecordId,
    File,
    Regex,
    Range,
    Closure,
  };
  static constexpr std::size_t kVariantCount = 19;

  Value() noexcept;      // NONE
  Value(None) noexcept;  // NOLINT
  Value(Null) noexcept;  // NOLINT
  template <typename B>
  requires std::is_same_v<B, bool> Value(B b)
  noexcept : Value(Variant(std::in_place_index<2>, b)) {}  // NOLINT
  Value(Number n) noexcept;                                // NOLINT
  Value(Strand s) noexcept;                                // NOLINT
  Value(Duration d) noexcept;                              // NOLINT
  Value(Datetime d) noexcept;                              // NOLINT
  Value(Uuid u) noexcept;                                  // NOLINT
  Value(Array a) noexcept;                                 // NOLINT
  Value(VecSet s) noexcept;                                // NOLINT
  Value(Object o) noexcept;                                // NOLINT
  Value(Geometry g) noexcept;                              // NOLINT
  Value(Bytes b) noexcept;                                 // NOLINT
  Value(Table t) noexcept;                                 // NOLINT
  Value(RecordId r) noexcept;                              // NOLINT
  Value(File f) noexcept;                                  // NOLINT
  Value(Regex r) noexcept;                                 // NOLINT
  Value(Range r);                                          // NOLINT
  Value(Closure c);                                        // NOLINT

  static Value from_int(std::int64_t i) noexcept { return Value(Number::from_int(i)); }
  static Value from_float(double f) noexcept { return Value(Number::from_float(f)); }
  static Value from_decimal(const Decimal& d) noexcept { return Value(Number::from_decimal(d)); }
  static Value from_string(std::string_view s) { return Value(Strand(s)); }
  static Value from_table(std::string_view name) { return Value(Table{Strand(name)}); }
  static Value empty_object() noexcept { return Value(Object()); }

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  // A deep copy, variant by variant (the same as copying).
  Value clone() const { return Value(*this); }

  Index index() const noexcept { return static_cast<Index>(v_.index()); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }

  bool is_none() const noexcept { return index() == Index::None; }
  bool is_null() const noexcept { return index() == Index::Null; }
  bool is_nullish() const noexcept { return is_none() || is_null(); }
  bool is_bool() const noexcept { return index() == Index::Bool; }
  bool is_number() const noexcept { return index() == Index::Number; }
  bool is_string() const noexcept { return index() == Index::String; }
  bool is_array() const noexcept { return index() == Index::Array; }
  bool is_set() const noexcept { return index() == Index::Set; }
  bool is_object() const noexcept { return index() == Index::Object; }
  bool is_record_id() const noexcept { return index() == Index::RecordId; }
  bool is_closure() const noexcept { return index() == Index::Closure; }

  // The payload of variant T, or null. T is one of the payload types; Range and Closure give the
  // boxed payload itself.
  template <typename T>
  const T* get_if() const noexcept {
    if constexpr (std::is_same_v<T, Range>) {
      const auto* b = std::get_if<Box<Range>>(&v_);
      return b ? b->get() : nullptr;
    } else if constexpr (std::is_same_v<T, Closure>) {
      const auto* b = std::get_if<Box<Closure>>(&v_);
      return b ? b->get() : nullptr;
    } else {
      return std::get_if<T>(&v_);
    }
  }
  template <typename T>
  T* get_if() noexcept {
    return const_cast<T*>(static_cast<const Value*>(this)->get_if<T>());
  }

  // The kind name for messages: "none", "null", "bool", "int", "float", "decimal", "string",
  // "duration", "datetime", "uuid", "array", "set", "object", "geometry<point>" and the other
  // geometry names, "bytes", "table", "record", "file", "regex", "range", "function".
  std::string_view kind_of() const noexcept;

  static bool eq(const Value& a, const Value& b) noexcept;
  static Ordering cmp(const Value& a, const Value& b) noexcept;
  static std::weak_ordering total_cmp(const Value& a, const Value& b) noexcept;
  friend bool operator==(const Value& a, const Value& b) noexcept { return eq(a, b); }

  // The query-language text of the value (NONE, NULL, numbers, quoted strings, arrays, objects,
  // record ids, ...), appended to `out`. Never fails.
  void fmt_sql(std::string& out, QueryTextFormat format = {}) const;
  std::string to_sql(QueryTextFormat format = {}) const;

  // For an Array, a new Array whose Array elements are replaced by their elements (one level,
  // order kept); any other value is returned unchanged.
  Value flatten() &&;

  // Coercions: each accepts only a value of its own kind (and the conversions stated) and
  // otherwise hands the value back in `CoerceError::InvalidKind` naming the wanted kind.
  //
  // "int": an Int as it is; a whole Float, saturated to the 64-bit range (NaN and infinities
  // fail); a whole Decimal within the 64-bit range.
  std::expected<std::int64_t, CoerceError> coerce_to_i64() &&;
  // "float": a Float as it is, an Int or Decimal converted.
  std::expected<double, CoerceError> coerce_to_f64() &&;
  std::expected<Number, CoerceError> coerce_to_number() &&;       // "number"
  std::expected<bool, CoerceError> coerce_to_bool() &&;           // "bool"
  std::expected<Strand, CoerceError> coerce_to_string() &&;       // "string"
  std::expected<Duration, CoerceError> coerce_to_duration() &&;   // "duration"
  std::expected<Datetime, CoerceError> coerce_to_datetime() &&;   // "datetime"
  std::expected<Uuid, CoerceError> coerce_to_uuid() &&;           // "uuid"
  std::expected<Array, CoerceError> coerce_to_array() &&;         // "array" (a Set is refused)
  std::expected<VecSet, CoerceError> coerce_to_set() &&;          // "set" (an Array is refused)
  std::expected<Object, CoerceError> coerce_to_object() &&;       // "object"
  std::expected<Geometry, CoerceError> coerce_to_geometry() &&;   // "geometry"
  std::expected<RecordId, CoerceError> coerce_to_record_id() &&;  // "record"
  std::expected<File, CoerceError> coerce_to_file() &&;           // "file"
  std::expected<Closure, CoerceError> coerce_to_closure() &&;     // "function"

  // Coercion to a declared kind and its side-effect-free test; the rules are those of
  // value_coerce_kind.hpp, whose free functions these are.
  std::expected<Value, CoerceError> coerce_to_kind(const Kind& kind) &&;
  bool can_coerce_to_kind(const Kind& kind) const;
  // An Array of Numbers, element by element ("array<number>").
  std::expected<std::vector<Number>, CoerceError> coerce_to_number_vec() &&;

 private:
  explicit Value(Variant v) noexcept : v_(std::move(v)) {}
  friend class ValueWalk;
  Variant v_;
};

// The query-language text of an array ("[1, 2]") and of an object ("{ a: 1 }", "{  }" when
// empty), in the given layout.
void fmt_sql_array(const Array& array, std::string& out, QueryTextFormat format = {});
void fmt_sql_object(const Object& object, std::string& out, QueryTextFormat format = {});

// The record id stored under "id" in an object, when that value is a record id.
const RecordId* object_record_id(const Object& object) noexcept;

}  // namespace mervik::val

// Types defined in terms of Value; included here so that every user of Value sees them whole.
#include "engine/val/coerce_error.hpp"
#include "engine/val/range.hpp"
