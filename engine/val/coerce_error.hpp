#pragma once
// CoerceError: the failure of a coercion (a conversion that accepts only values already of the
// wanted kind). It owns the value that failed, so the caller can have it back.
//
// Messages: InvalidKind "Expected `{into}` but found `{from as query text}`"; InvalidLength
// "Expected `{into}` but found a collection of length `{len}`"; ElementOf the inner message then
// " when coercing element at index {i} of `{into}`", " when coercing value for key '{k}' of
// `{into}`" or " when coercing an element of `{into}`".

#include <cstddef>
#include <string>
#include <variant>

#include "engine/val/box.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

// Where an element error happened: unknown, an index, or an object key.
using ElementPosition = std::variant<std::monostate, std::size_t, std::string>;
using CoercePosition = ElementPosition;

class CoerceError {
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
    Box<CoerceError> inner;
    std::string into;
    ElementPosition position;
  };
  using Variant = std::variant<InvalidKind, InvalidLength, ElementOf>;

  CoerceError(InvalidKind e) : v_(std::move(e)) {}    // NOLINT
  CoerceError(InvalidLength e) : v_(std::move(e)) {}  // NOLINT
  CoerceError(ElementOf e) : v_(std::move(e)) {}      // NOLINT
  static CoerceError invalid_kind(Value from, std::string into) {
    return CoerceError(InvalidKind{std::move(from), std::move(into)});
  }

  const Variant& variant() const noexcept { return v_; }
  Variant& variant() noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  std::string message() const;

  // The value handed back by InvalidKind (at the innermost level of element errors).
  Value* from() noexcept;

 private:
  Variant v_;
};

}  // namespace mervik::val
