#pragma once
// RecordIdKeyLit: the key of a record-id literal as written, 7 variants in this order: Number,
// String, Uuid, Array (element expressions), Object (entries in written order), Generate (Rand,
// Ulid or Uuid: a new key is made on each evaluation) and Range (a boxed RecordIdKeyRangeLit).
// Lookups name table ranges with it ("->likes:1..5").
//
// Equality: same variant; numbers, strings and UUIDs by value, arrays and objects element by
// element, generators by kind, ranges by bounds.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/expr/expr.hpp"
#include "engine/val/bound.hpp"
#include "engine/val/box.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::expr {

enum class Gen : std::uint8_t { Rand, Ulid, Uuid };

// One entry of an object literal: its key and value expression (never null).
struct ObjectEntry {
  val::Strand key;
  ExprPtr value;
};

struct RecordIdKeyRangeLit;

class RecordIdKeyLit {
 public:
  using Variant = std::variant<std::int64_t, val::Strand, val::Uuid, std::vector<ExprPtr>,
                               std::vector<ObjectEntry>, Gen, val::Box<RecordIdKeyRangeLit>>;

  RecordIdKeyLit(std::int64_t n) : v_(n) {}                         // NOLINT
  RecordIdKeyLit(val::Strand s) : v_(std::move(s)) {}               // NOLINT
  RecordIdKeyLit(val::Uuid u) : v_(u) {}                            // NOLINT
  RecordIdKeyLit(std::vector<ExprPtr> a) : v_(std::move(a)) {}      // NOLINT
  RecordIdKeyLit(std::vector<ObjectEntry> o) : v_(std::move(o)) {}  // NOLINT
  RecordIdKeyLit(Gen g) : v_(g) {}                                  // NOLINT
  RecordIdKeyLit(RecordIdKeyRangeLit r);                            // NOLINT
  RecordIdKeyLit(const RecordIdKeyLit& other);
  RecordIdKeyLit(RecordIdKeyLit&& other) noexcept;
  RecordIdKeyLit& operator=(const RecordIdKeyLit& other);
  RecordIdKeyLit& operator=(RecordIdKeyLit&& other) noexcept;
  ~RecordIdKeyLit();

  const Variant& variant() const noexcept { return v_; }
  const RecordIdKeyRangeLit* as_range() const noexcept;

  static bool eq(const RecordIdKeyLit& a, const RecordIdKeyLit& b) noexcept;
  friend bool operator==(const RecordIdKeyLit& a, const RecordIdKeyLit& b) noexcept {
    return eq(a, b);
  }
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  // Whether an expression inside the key mentions $parent.
  bool references_parent() const noexcept;

 private:
  Variant v_;
};

struct RecordIdKeyRangeLit {
  val::Bound<RecordIdKeyLit> start;
  val::Bound<RecordIdKeyLit> end;

  static bool eq(const RecordIdKeyRangeLit& a, const RecordIdKeyRangeLit& b) noexcept;
  friend bool operator==(const RecordIdKeyRangeLit& a, const RecordIdKeyRangeLit& b) noexcept {
    return eq(a, b);
  }
  // The start key (followed by ">" when excluded), then ".." for an open end, ".." key for an
  // excluded end, "..=" key for an included one: "1..5", "1>..5", "..=5", "1..".
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  bool references_parent() const noexcept;
};

}  // namespace mervik::expr
