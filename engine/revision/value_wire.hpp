#pragma once
// Byte-level view of a stored value, without building it.
//
// A stored value is its revision (02 for everything written now, 01 in older data). At revision 2
// a tag byte follows: bits 0-4 the variant id, bits 5-6 the size class (0 nothing, 1 a fixed body,
// 2 a 4-byte little-endian length and that many body bytes, 3 reserved); bit 7 is ignored. At
// revision 1 a variant index follows and then the body with no length.
//
// Everything here borrows the caller's bytes; lent spans live as long as those bytes.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/revision/primitives.hpp"

namespace mervik::revision {

// Variant ids, the position in the engine's value order.
enum class ValueId : std::uint8_t {
  None = 0,
  Null = 1,
  Bool = 2,
  Number = 3,
  String = 4,
  Duration = 5,
  Datetime = 6,
  Uuid = 7,
  Array = 8,
  Set = 9,
  Object = 10,
  Geometry = 11,
  Bytes = 12,
  Table = 13,
  RecordId = 14,
  File = 15,
  Regex = 16,
  Range = 17,
  Closure = 18,
};

enum class SizeClass : std::uint8_t { Inline = 0, Fixed = 1, Varlen = 2, Reserved = 3 };

std::string_view size_class_name(SizeClass c);

// The size class of a variant id; Reserved for the ids 19 to 31, which no variant has.
constexpr SizeClass size_class_of(std::uint8_t id) {
  if (id <= 1) return SizeClass::Inline;
  if (id == 2) return SizeClass::Fixed;
  if (id <= 18) return SizeClass::Varlen;
  return SizeClass::Reserved;
}
constexpr std::uint8_t tag_of(ValueId id) {
  const auto v = static_cast<std::uint8_t>(id);
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(size_class_of(v)) << 5 | v);
}
// Length of a Fixed body: one byte for Bool, none otherwise.
constexpr std::size_t fixed_len(std::uint8_t id) {
  return id == 2 ? 1 : 0;
}

// Deepest nesting of stored values that readers follow (arrays, sets, objects, ranges, record
// keys, geometry collections). Writers refuse values nested deeper, so that whatever is stored
// can be read back.
inline constexpr int kMaxValueDepth = 256;
RevisionError nesting_too_deep();

// The head of one stored value, read without decoding its body.
struct OptimisedHeader {
  enum class Form : std::uint8_t {
    Rev1,       // `rest` starts at the unframed body
    Rev2,       // `body` is lent from the input
    Rev2Owned,  // a revision-2 value held in `owned`, its body at `body_start`
  };
  Form form = Form::Rev2;
  std::uint16_t revision = 2;
  std::uint32_t variant = 0;  // not validated for revision 1
  SizeClass size_class = SizeClass::Inline;
  ByteView body;  // Rev2: the body; Rev2Owned: the body inside `owned`
  Reader rest;    // Rev1: the input from the body on
  std::shared_ptr<const Buffer> owned;
  std::size_t body_start = 0;

  // A header over a revision-2 value held in `bytes` (which must be a whole stored value).
  static Result<OptimisedHeader> owned_from(std::shared_ptr<const Buffer> bytes);
};

// Reads revision and tag (revision 2: the whole value is consumed and its body lent) or revision
// and variant index (revision 1: the reader stops at the body).
Result<OptimisedHeader> read_optimised_header(Reader& in);

// Steps over one revision-2 value; the reader then starts after it.
Result<void> skip_value_wire(Reader& in);

// Steps over one value of either revision without building it.
Result<void> skip_value(Reader& in, int depth = 0);

// Lends the bytes of one whole stored value of either revision from the front of `in`.
Result<ByteView> take_value_bytes(Reader& in);

}  // namespace mervik::revision
