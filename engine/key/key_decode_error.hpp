#pragma once
// KeyDecodeError: the error of the key decoder, and of the key encoder's own steps (as `Custom`).
// The messages are fixed texts; `Custom` carries its text as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace mervik::key {

class KeyDecodeError {
 public:
  // In this order.
  enum class Kind : std::uint8_t { Io, UnexpectedEnd, BytesRemaining, InvalidFormat, Utf8, Custom };

  static KeyDecodeError io(std::string detail) { return {Kind::Io, std::move(detail)}; }
  static KeyDecodeError unexpected_end() { return {Kind::UnexpectedEnd, {}}; }
  static KeyDecodeError bytes_remaining() { return {Kind::BytesRemaining, {}}; }
  static KeyDecodeError invalid_format() { return {Kind::InvalidFormat, {}}; }
  static KeyDecodeError utf8() { return {Kind::Utf8, {}}; }
  static KeyDecodeError custom(std::string text) { return {Kind::Custom, std::move(text)}; }

  Kind kind() const noexcept { return kind_; }
  // The carried text of `Io` and `Custom`; empty for the others.
  std::string_view detail() const noexcept { return detail_; }
  std::string message() const;

  friend bool operator==(const KeyDecodeError&, const KeyDecodeError&) = default;

 private:
  KeyDecodeError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

}  // namespace mervik::key
