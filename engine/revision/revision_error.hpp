#pragma once
// RevisionError: the one error of the revisioned encoding. Every reader and writer of stored
// values and definitions returns it. Display texts are fixed; the debug form is used where an
// inner error is folded into a `Deserialize` text (range bounds).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace mervik::revision {

// The wrapped I/O error: its kind and an optional text of its own.
enum class IoKind : std::uint8_t { UnexpectedEof, Other };

struct IoError {
  IoKind kind = IoKind::UnexpectedEof;
  std::optional<std::string> message;

  // The message when there is one, otherwise the kind's description.
  std::string text() const;
  std::string debug() const;
  friend bool operator==(const IoError&, const IoError&) = default;
};

// Where UTF-8 validation stopped: bytes valid before the bad sequence, and the length of the bad
// sequence (absent when the input ends inside a sequence).
struct Utf8ValidationError {
  std::size_t valid_up_to = 0;
  std::optional<std::uint8_t> error_len;

  std::string text() const;
  std::string debug() const;
  friend bool operator==(const Utf8ValidationError&, const Utf8ValidationError&) = default;
};

// The variants, numbered in this order.
namespace error {
struct Io {
  IoError io;
  friend bool operator==(const Io&, const Io&) = default;
};
struct InvalidBoolValue {
  std::uint8_t byte = 0;
  friend bool operator==(const InvalidBoolValue&, const InvalidBoolValue&) = default;
};
struct InvalidIntegerEncoding {
  friend bool operator==(const InvalidIntegerEncoding&, const InvalidIntegerEncoding&) = default;
};
struct IntegerOverflow {
  friend bool operator==(const IntegerOverflow&, const IntegerOverflow&) = default;
};
struct InvalidPath {
  friend bool operator==(const InvalidPath&, const InvalidPath&) = default;
};
struct InvalidCharEncoding {
  friend bool operator==(const InvalidCharEncoding&, const InvalidCharEncoding&) = default;
};
struct Utf8Error {
  Utf8ValidationError utf8;
  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};
struct Serialize {
  std::string message;
  friend bool operator==(const Serialize&, const Serialize&) = default;
};
struct Deserialize {
  std::string message;
  friend bool operator==(const Deserialize&, const Deserialize&) = default;
};
struct Conversion {
  std::string message;
  friend bool operator==(const Conversion&, const Conversion&) = default;
};
struct InvalidOptimisedTag {
  std::uint8_t tag = 0;
  friend bool operator==(const InvalidOptimisedTag&, const InvalidOptimisedTag&) = default;
};
struct OptimisedOffsetOutOfRange {
  std::uint32_t offset = 0;
  std::uint32_t payload_len = 0;
  friend bool operator==(const OptimisedOffsetOutOfRange&,
                         const OptimisedOffsetOutOfRange&) = default;
};
struct OptimisedOffsetsNonMonotonic {
  friend bool operator==(const OptimisedOffsetsNonMonotonic&,
                         const OptimisedOffsetsNonMonotonic&) = default;
};
struct OptimisedKeyRegionNotAscending {
  friend bool operator==(const OptimisedKeyRegionNotAscending&,
                         const OptimisedKeyRegionNotAscending&) = default;
};
struct OptimisedSubReaderOverrun {
  friend bool operator==(const OptimisedSubReaderOverrun&,
                         const OptimisedSubReaderOverrun&) = default;
};
struct BorrowedReaderContractViolation {
  std::string message;
  friend bool operator==(const BorrowedReaderContractViolation&,
                         const BorrowedReaderContractViolation&) = default;
};
}  // namespace error

class RevisionError {
 public:
  using Variant =
      std::variant<error::Io, error::InvalidBoolValue, error::InvalidIntegerEncoding,
                   error::IntegerOverflow, error::InvalidPath, error::InvalidCharEncoding,
                   error::Utf8Error, error::Serialize, error::Deserialize, error::Conversion,
                   error::InvalidOptimisedTag, error::OptimisedOffsetOutOfRange,
                   error::OptimisedOffsetsNonMonotonic, error::OptimisedKeyRegionNotAscending,
                   error::OptimisedSubReaderOverrun, error::BorrowedReaderContractViolation>;

 private:
  template <class V, class = Variant>
  struct IsAlternative;
  template <class V, class... Ts>
  struct IsAlternative<V, std::variant<Ts...>>
      : std::bool_constant<(std::is_same_v<V, Ts> || ...)> {};

 public:
  // Implicit from any of the variants, so that `fail(error::IntegerOverflow{})` reads plainly.
  template <class V>
  requires IsAlternative<std::remove_cvref_t<V>>::value RevisionError(V&& v)
      : v_(std::forward<V>(v)) {}  // NOLINT

  // The end-of-input error of every short read: "failed to fill whole buffer".
  static RevisionError eof();
  // End of input with the kind's own description only (bulk byte-string reads).
  static RevisionError eof_bare();
  // End of input with a text of its own.
  static RevisionError eof_with(std::string text);
  static RevisionError serialize(std::string message) {
    return error::Serialize{std::move(message)};
  }
  static RevisionError deserialize(std::string message) {
    return error::Deserialize{std::move(message)};
  }
  static RevisionError conversion(std::string message) {
    return error::Conversion{std::move(message)};
  }

  const Variant& variant() const { return v_; }
  std::size_t index() const { return v_.index(); }
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&v_);
  }
  template <class V>
  bool is() const {
    return std::holds_alternative<V>(v_);
  }

  // The message of `Serialize`, `Deserialize`, `Conversion` and the contract violation; empty for
  // the other variants.
  std::string_view message() const;
  // The display text.
  std::string to_string() const;
  // The variant name, with its payload in parentheses (or braces) where there is one.
  std::string debug() const;
  // Io and Utf8Error carry a cause; the others have none.
  bool has_cause() const { return is<error::Io>() || is<error::Utf8Error>(); }

  friend bool operator==(const RevisionError&, const RevisionError&) = default;

 private:
  Variant v_;
};

template <class T>
using Result = std::expected<T, RevisionError>;

inline std::unexpected<RevisionError> fail(RevisionError e) {
  return std::unexpected<RevisionError>(std::move(e));
}

}  // namespace mervik::revision
