#pragma once
// IamError: the failure of an authorisation decision. `NotAllowed` never shows the actor, action
// or resource in its message; they appear only in the diagnostic form.

#include <string>
#include <variant>

namespace mervik {

class IamError {
 public:
  struct InvalidRole {
    std::string role;
  };
  struct NotAllowed {
    std::string actor;
    std::string action;
    std::string resource;
  };
  using Variant = std::variant<InvalidRole, NotAllowed>;

  IamError(InvalidRole e) : v_(std::move(e)) {}  // NOLINT
  IamError(NotAllowed e) : v_(std::move(e)) {}   // NOLINT

  const Variant& variant() const noexcept { return v_; }
  // "Invalid role '{}'" or "Not enough permissions to perform this action".
  std::string message() const;
  std::string debug() const;

 private:
  Variant v_;
};

}  // namespace mervik
