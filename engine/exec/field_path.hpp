#pragma once
// FieldPath: the output path of a projection: field names, numeric indexes, the first and the
// last element, and graph steps (keyed by their text). Nothing else: no filters, no calls.

#include <cstdint>
#include <vector>

#include "engine/val/strand.hpp"

namespace mervik::exec {

struct FieldPathPart {
  enum class Kind : std::uint8_t { Field, Index, First, Last, Graph };
  Kind kind = Kind::Field;
  val::Strand name;         // Field: the name; Graph: the step's text
  std::uint64_t index = 0;  // Index

  static FieldPathPart field(val::Strand name) { return {Kind::Field, std::move(name), 0}; }
  static FieldPathPart graph(val::Strand text) { return {Kind::Graph, std::move(text), 0}; }
  static FieldPathPart at(std::uint64_t i) { return {Kind::Index, {}, i}; }
  static FieldPathPart first() { return {Kind::First, {}, 0}; }
  static FieldPathPart last() { return {Kind::Last, {}, 0}; }

  // Field names and graph steps name an object key.
  bool names_key() const noexcept { return kind == Kind::Field || kind == Kind::Graph; }
};

using FieldPath = std::vector<FieldPathPart>;

// The path of the record id: the one field "id".
FieldPath record_id_field_path();

}  // namespace mervik::exec
