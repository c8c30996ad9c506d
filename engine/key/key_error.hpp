#pragma once
// KeyError: what the key space hands to its callers. It mirrors the engine error variants the key
// layer can raise (Unencodable, KeyDecode, Unreachable, and a plain message), with their display
// texts, so the engine's core error can take it over variant for variant.

#include <cstdint>
#include <string>

#include "engine/key/key_decode_error.hpp"

namespace mervik::key {

class KeyError {
 public:
  enum class Kind : std::uint8_t { Unencodable, KeyDecode, Unreachable, Message };

  // Any failure while encoding a key; the encoder's own text is dropped.
  static KeyError unencodable() {
    return KeyError(Kind::Unencodable, KeyDecodeError::invalid_format(), {});
  }
  static KeyError key_decode(KeyDecodeError error) {
    return KeyError(Kind::KeyDecode, std::move(error), {});
  }
  static KeyError unreachable(std::string message) {
    return KeyError(Kind::Unreachable, KeyDecodeError::invalid_format(), std::move(message));
  }
  static KeyError message(std::string message) {
    return KeyError(Kind::Message, KeyDecodeError::invalid_format(), std::move(message));
  }

  Kind kind() const noexcept { return kind_; }
  // The decoder's error of a `KeyDecode`.
  const KeyDecodeError& decode_error() const noexcept { return decode_; }
  // The carried text of `Unreachable` and `Message`.
  const std::string& text() const noexcept { return text_; }
  // The engine's display text of the variant.
  std::string display() const;

  friend bool operator==(const KeyError&, const KeyError&) = default;

 private:
  KeyError(Kind kind, KeyDecodeError decode, std::string text)
      : kind_(kind), decode_(std::move(decode)), text_(std::move(text)) {}

  Kind kind_;
  KeyDecodeError decode_;  // meaningful only for KeyDecode
  std::string text_;
};

}  // namespace mervik::key
