#pragma once
// ControlFlow: the outcome of an evaluation that is not a plain value: BREAK, CONTINUE, RETURN
// (with its value) or an error, in this order; and its one-line text for the log:
//   Break     "BREAK"
//   Continue  "CONTINUE"
//   Return    "RETURN " followed by the value's diagnostic form
//   Err       the error's own message
// The diagnostic form of values is the diagnostic renderer's; the caller passes it in.

#include <string>
#include <variant>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

// Appends the diagnostic form of a value.
using ValueDebugWriter = void (*)(const val::Value& value, std::string& out);

class ControlFlow {
 public:
  struct Break {};
  struct Continue {};
  struct Return {
    val::Value value;
  };
  struct Err {
    Error error;
  };
  using Variant = std::variant<Break, Continue, Return, Err>;

  ControlFlow(Break b) : v_(b) {}                  // NOLINT
  ControlFlow(Continue c) : v_(c) {}               // NOLINT
  ControlFlow(Return r) : v_(std::move(r)) {}      // NOLINT
  ControlFlow(Err e) : v_(std::move(e)) {}         // NOLINT
  ControlFlow(Error e) : v_(Err{std::move(e)}) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }

  void fmt(std::string& out, ValueDebugWriter debug) const;
  std::string to_string(ValueDebugWriter debug) const;

 private:
  Variant v_;
};

}  // namespace mervik::exec
