#include "engine/ctx/iam_error.hpp"

#include <fmt/format.h>

namespace mervik {

std::string IamError::message() const {
  if (const auto* r = std::get_if<InvalidRole>(&v_))
    return fmt::format("Invalid role '{}'", r->role);
  return "Not enough permissions to perform this action";
}

std::string IamError::debug() const {
  if (const auto* r = std::get_if<InvalidRole>(&v_))
    return fmt::format("InvalidRole({:?})", r->role);
  const auto& n = std::get<NotAllowed>(v_);
  return fmt::format("NotAllowed {{ actor: {:?}, action: {:?}, resource: {:?} }}", n.actor,
                     n.action, n.resource);
}

}  // namespace mervik
