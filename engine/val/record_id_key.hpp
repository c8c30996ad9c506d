#pragma once
// RecordIdKey: the key part of a record id: Number (signed 64-bit), String, Uuid, Array, Object
// or Range (a boxed pair of bounds over keys), in this order.
//
// Order: kinds by that order; numbers signed, strings and UUIDs bytewise, arrays element by
// element with the value order (an Incomparable pair decides), objects entry by entry (key, then
// value, Incomparable counting as Equal), then by length; ranges by start bound, then end bound,
// each by kind (Unbounded < Included < Excluded) and then key. Range keys nest by recursion.

#include <compare>
#include <cstdint>
#include <variant>

#include "engine/val/bound.hpp"
#include "engine/val/box.hpp"
#include "engine/val/ordering.hpp"
#include "engine/val/query_text_format.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/uuid.hpp"
#include "engine/val/value_fwd.hpp"

namespace mervik::val {

class RecordIdKey {
 public:
  using Variant = std::variant<std::int64_t, Strand, Uuid, Array, Object, Box<RecordIdKeyRange>>;
  enum Index : std::uint8_t { kNumber, kString, kUuid, kArray, kObject, kRange };

  RecordIdKey() noexcept : v_(std::int64_t{0}) {}
  RecordIdKey(std::int64_t n) : v_(n) {}       // NOLINT
  RecordIdKey(Strand s) : v_(std::move(s)) {}  // NOLINT
  RecordIdKey(Uuid u) : v_(u) {}               // NOLINT
  RecordIdKey(Array a);                        // NOLINT
  RecordIdKey(Object o);                       // NOLINT
  RecordIdKey(RecordIdKeyRange r);             // NOLINT
  RecordIdKey(const RecordIdKey& other);
  RecordIdKey(RecordIdKey&& other) noexcept;
  RecordIdKey& operator=(const RecordIdKey& other);
  RecordIdKey& operator=(RecordIdKey&& other) noexcept;
  ~RecordIdKey();

  std::size_t index() const noexcept { return v_.index(); }
  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  const std::int64_t* as_number() const noexcept { return std::get_if<std::int64_t>(&v_); }
  const Strand* as_string() const noexcept { return std::get_if<Strand>(&v_); }
  const Uuid* as_uuid() const noexcept { return std::get_if<Uuid>(&v_); }
  const Array* as_array() const noexcept { return std::get_if<Array>(&v_); }
  Array* as_array() noexcept { return std::get_if<Array>(&v_); }
  const Object* as_object() const noexcept { return std::get_if<Object>(&v_); }
  Object* as_object() noexcept { return std::get_if<Object>(&v_); }
  const RecordIdKeyRange* as_range() const noexcept;
  RecordIdKeyRange* as_range() noexcept;

  static bool eq(const RecordIdKey& a, const RecordIdKey& b) noexcept;
  static Ordering cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept;
  // The strict weak order for sorting (never Incomparable).
  static std::weak_ordering total_cmp(const RecordIdKey& a, const RecordIdKey& b) noexcept;
  friend bool operator==(const RecordIdKey& a, const RecordIdKey& b) noexcept { return eq(a, b); }

  // Digits for numbers; strings bare or between backticks; u'...' for UUIDs; arrays, objects
  // and ranges ("1..=9") as for values.
  void fmt_sql(std::string& out, QueryTextFormat format = {}) const;

 private:
  Variant v_;
};

struct RecordIdKeyRange {
  Bound<RecordIdKey> start;
  Bound<RecordIdKey> end;
};

}  // namespace mervik::val
