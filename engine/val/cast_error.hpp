#pragma once
// CastError: the failure of an explicit cast of a value to a kind.
//
// Messages: InvalidKind "Could not cast into `{into}` using input `{from as query text}`";
// InvalidLength "Expected `{into}` but found a collection of length `{len}`"; ElementOf the inner
// message then " when casting element at index {i} of `{into}`", " when casting value for key
// '{k}' of `{into}`" or " when casting an element of `{into}`"; RangeSizeLimit "Casting range
// `{range as query text}` to an array would create an array larger then the max allocation
// limit.".

#include <cstddef>
#include <string>
#include <variant>

#include "engine/val/box.hpp"
#include "engine/val/coerce_error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

class CastError {
 public:
  struct InvalidKind {
    Value from;
    std::string into;
  };
  struct InvalidLength {
    std::size_t len = 0;
    std::string into;
  };
  struct ElementOf {
    Box<CastError> inner;
    std::string into;
    ElementPosition position;
  };
  struct RangeSizeLimit {
    Box<Range> value;
  };
  using Variant = std::variant<InvalidKind, InvalidLength, ElementOf, RangeSizeLimit>;

  CastError(InvalidKind e) : v_(std::move(e)) {}     // NOLINT
  CastError(InvalidLength e) : v_(std::move(e)) {}   // NOLINT
  CastError(ElementOf e) : v_(std::move(e)) {}       // NOLINT
  CastError(RangeSizeLimit e) : v_(std::move(e)) {}  // NOLINT
  static CastError invalid_kind(Value from, std::string into) {
    return CastError(InvalidKind{std::move(from), std::move(into)});
  }

  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }

  std::string message() const;

 private:
  Variant v_;
};

}  // namespace mervik::val
