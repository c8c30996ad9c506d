#include "engine/revision/revision_error.hpp"

#include <fmt/format.h>

namespace mervik::revision {

namespace {

// Quoted and escaped, so that a message inside a debug text stays readable and unambiguous.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string_view kind_name(IoKind kind) {
  switch (kind) {
    case IoKind::UnexpectedEof:
      return "UnexpectedEof";
    case IoKind::Other:
      return "Other";
  }
  return "Other";
}

std::string_view kind_description(IoKind kind) {
  switch (kind) {
    case IoKind::UnexpectedEof:
      return "unexpected end of file";
    case IoKind::Other:
      return "other error";
  }
  return "other error";
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

std::string IoError::text() const {
  return message ? *message : std::string(kind_description(kind));
}

std::string IoError::debug() const {
  if (message) {
    return fmt::format("Custom {{ kind: {}, error: {} }}", kind_name(kind), quoted(*message));
  }
  return fmt::format("Kind({})", kind_name(kind));
}

std::string Utf8ValidationError::text() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

std::string Utf8ValidationError::debug() const {
  if (error_len) {
    return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: Some({}) }}", valid_up_to,
                       *error_len);
  }
  return fmt::format("Utf8Error {{ valid_up_to: {}, error_len: None }}", valid_up_to);
}

RevisionError RevisionError::eof() {
  return error::Io{IoError{IoKind::UnexpectedEof, std::string("failed to fill whole buffer")}};
}

RevisionError RevisionError::eof_bare() {
  return error::Io{IoError{IoKind::UnexpectedEof, {}}};
}

RevisionError RevisionError::eof_with(std::string text) {
  return error::Io{IoError{IoKind::UnexpectedEof, std::move(text)}};
}

std::string_view RevisionError::message() const {
  return std::visit(Overloaded{
                        [](const error::Serialize& e) -> std::string_view { return e.message; },
                        [](const error::Deserialize& e) -> std::string_view { return e.message; },
                        [](const error::Conversion& e) -> std::string_view { return e.message; },
                        [](const error::BorrowedReaderContractViolation& e) -> std::string_view {
                          return e.message;
                        },
                        [](const auto&) -> std::string_view { return {}; },
                    },
                    v_);
}

std::string RevisionError::to_string() const {
  return std::visit(
      Overloaded{
          [](const error::Io& e) { return "An IO error occured: " + e.io.text(); },
          [](const error::InvalidBoolValue&) {
            return std::string("Tried to deserialize a boolean value with an invalid byte value.");
          },
          [](const error::InvalidIntegerEncoding&) {
            return std::string("Encountered invalid integer encoding.");
          },
          [](const error::IntegerOverflow&) {
            return std::string(
                "Encountered integer which doesn't fit the target integer type during "
                "deserialization.");
          },
          [](const error::InvalidPath&) {
            return std::string("Path contained invalid UTF-8 characters.");
          },
          [](const error::InvalidCharEncoding&) {
            return std::string("Invalid character encoding.");
          },
          [](const error::Utf8Error& e) {
            return "Invalid UTF-8 characters in string: " + e.utf8.text();
          },
          [](const error::Serialize& e) { return "A serialization error occured: " + e.message; },
          [](const error::Deserialize& e) {
            return "A deserialization error occured: " + e.message;
          },
          [](const error::Conversion& e) {
            return "A user generated conversion error occured: " + e.message;
          },
          [](const error::InvalidOptimisedTag& e) {
            return fmt::format(
                "Invalid optimised wire-format tag byte: 0x{:02x} (reserved size class)", e.tag);
          },
          [](const error::OptimisedOffsetOutOfRange& e) {
            return fmt::format("Optimised offset {} out of range for payload of {} bytes", e.offset,
                               e.payload_len);
          },
          [](const error::OptimisedOffsetsNonMonotonic&) {
            return std::string("Optimised indexed prologue offsets are not strictly monotonic");
          },
          [](const error::OptimisedKeyRegionNotAscending&) {
            return std::string("Optimised indexed map keys are not strictly ascending");
          },
          [](const error::OptimisedSubReaderOverrun&) {
            return std::string("Optimised varlen sub-reader length exceeds parent bytes");
          },
          [](const error::BorrowedReaderContractViolation& e) {
            return "BorrowedReader implementation violates the trait safety contract: " + e.message;
          },
      },
      v_);
}

std::string RevisionError::debug() const {
  return std::visit(
      Overloaded{
          [](const error::Io& e) { return "Io(" + e.io.debug() + ")"; },
          [](const error::InvalidBoolValue& e) {
            return fmt::format("InvalidBoolValue({})", e.byte);
          },
          [](const error::InvalidIntegerEncoding&) {
            return std::string("InvalidIntegerEncoding");
          },
          [](const error::IntegerOverflow&) { return std::string("IntegerOverflow"); },
          [](const error::InvalidPath&) { return std::string("InvalidPath"); },
          [](const error::InvalidCharEncoding&) { return std::string("InvalidCharEncoding"); },
          [](const error::Utf8Error& e) { return "Utf8Error(" + e.utf8.debug() + ")"; },
          [](const error::Serialize& e) { return "Serialize(" + quoted(e.message) + ")"; },
          [](const error::Deserialize& e) { return "Deserialize(" + quoted(e.message) + ")"; },
          [](const error::Conversion& e) { return "Conversion(" + quoted(e.message) + ")"; },
          [](const error::InvalidOptimisedTag& e) {
            return fmt::format("InvalidOptimisedTag({})", e.tag);
          },
          [](const error::OptimisedOffsetOutOfRange& e) {
            return fmt::format("OptimisedOffsetOutOfRange {{ offset: {}, payload_len: {} }}",
                               e.offset, e.payload_len);
          },
          [](const error::OptimisedOffsetsNonMonotonic&) {
            return std::string("OptimisedOffsetsNonMonotonic");
          },
          [](const error::OptimisedKeyRegionNotAscending&) {
            return std::string("OptimisedKeyRegionNotAscending");
          },
          [](const error::OptimisedSubReaderOverrun&) {
            return std::string("OptimisedSubReaderOverrun");
          },
          [](const error::BorrowedReaderContractViolation& e) {
            return "BorrowedReaderContractViolation(" + quoted(e.message) + ")";
          },
      },
      v_);
}

}  // namespace mervik::revision
