#pragma once
// PathSegment: one field name of a path into a stored record, held in two forms at once: the
// text (`utf8`) and the key as an encoded object stores it (`wire`: the length as a
// variable-length integer, then the UTF-8 bytes). Walks compare `wire` with stored keys
// bytewise, so nothing is encoded per record. Immutable once built; ordered and compared by
// `wire`.

#include <compare>
#include <span>
#include <string>
#include <string_view>

#include "engine/revision/writer.hpp"
#include "engine/val/strand.hpp"

namespace mervik::exec {

class PathSegment {
 public:
  static PathSegment from_str(std::string_view name);
  static PathSegment from_string(std::string&& name);

  const val::Strand& utf8() const noexcept { return utf8_; }
  std::span<const std::uint8_t> wire() const noexcept { return wire_; }

  friend bool operator==(const PathSegment& a, const PathSegment& b) noexcept {
    return a.wire_ == b.wire_;
  }
  // Bytewise on `wire`, unsigned, a proper prefix first.
  friend std::strong_ordering operator<=>(const PathSegment& a, const PathSegment& b) noexcept;

 private:
  PathSegment(val::Strand utf8, revision::Buffer wire)
      : utf8_(std::move(utf8)), wire_(std::move(wire)) {}
  val::Strand utf8_;
  revision::Buffer wire_;
};

}  // namespace mervik::exec
