#include "engine/exec/control_flow.hpp"

namespace mervik::exec {

void ControlFlow::fmt(std::string& out, ValueDebugWriter debug) const {
  if (std::holds_alternative<Break>(v_)) {
    out += "BREAK";
  } else if (std::holds_alternative<Continue>(v_)) {
    out += "CONTINUE";
  } else if (const auto* r = std::get_if<Return>(&v_)) {
    out += "RETURN ";
    debug(r->value, out);
  } else {
    out += std::get<Err>(v_).error.message();
  }
}

std::string ControlFlow::to_string(ValueDebugWriter debug) const {
  std::string out;
  fmt(out, debug);
  return out;
}

}  // namespace mervik::exec
