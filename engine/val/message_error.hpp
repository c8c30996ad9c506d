#pragma once
// MessageError: an ad-hoc engine failure that is nothing but its message text (no kind, no code),
// such as "Closure values cannot be converted to public value" or "Invalid destination file
// value". Its display text is exactly the message.
//
// The engine's `Error` has a fixed list of kinds with their own templates and none of them renders
// a bare text, so these failures travel as this type until the engine's boxed error, which can
// carry any error, takes them in.

#include <string>
#include <string_view>
#include <utility>

namespace mervik::val {

class MessageError {
 public:
  explicit MessageError(std::string message) : message_(std::move(message)) {}
  explicit MessageError(std::string_view message) : message_(message) {}
  explicit MessageError(const char* message) : message_(message) {}

  const std::string& message() const noexcept { return message_; }

  friend bool operator==(const MessageError&, const MessageError&) = default;

 private:
  std::string message_;
};

}  // namespace mervik::val
