#pragma once
// The literal nodes of physical expressions: a constant value, and the array, set, object and
// record-id literals whose members are themselves expressions (constant or not).

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/exec/physical_expr.hpp"
#include "engine/val/bound.hpp"
#include "engine/val/strand.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::exec {

class LiteralExpr final : public PhysicalExpr {
 public:
  explicit LiteralExpr(val::Value value) : value_(std::move(value)) {}
  const val::Value* constant_value() const noexcept override { return &value_; }

 private:
  val::Value value_;
};

class ArrayLiteralExpr final : public PhysicalExpr {
 public:
  explicit ArrayLiteralExpr(std::vector<PhysicalExprPtr> elements)
      : elements(std::move(elements)) {}
  const std::vector<PhysicalExprPtr> elements;
};

class SetLiteralExpr final : public PhysicalExpr {
 public:
  explicit SetLiteralExpr(std::vector<PhysicalExprPtr> elements) : elements(std::move(elements)) {}
  const std::vector<PhysicalExprPtr> elements;
};

// Entries in the order written; a name may repeat (the later entry wins when built).
class ObjectLiteralExpr final : public PhysicalExpr {
 public:
  using Entry = std::pair<std::string, PhysicalExprPtr>;
  explicit ObjectLiteralExpr(std::vector<Entry> entries) : entries(std::move(entries)) {}
  const std::vector<Entry> entries;
};

// The key of a record-id literal: Number, String, Uuid, Array, Object or Range, in this order.
struct RecordIdKeyLiteral {
  struct Range {
    val::Bound<PhysicalExprPtr> start;
    val::Bound<PhysicalExprPtr> end;
  };
  std::variant<std::int64_t, val::Strand, val::Uuid, std::vector<PhysicalExprPtr>,
               std::vector<ObjectLiteralExpr::Entry>, Range>
      key;
};

class RecordIdLiteralExpr final : public PhysicalExpr {
 public:
  RecordIdLiteralExpr(val::Strand table, RecordIdKeyLiteral key)
      : table(std::move(table)), key(std::move(key)) {}
  const val::Strand table;
  const RecordIdKeyLiteral key;
};

}  // namespace mervik::exec
