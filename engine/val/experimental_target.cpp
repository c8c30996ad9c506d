#include "engine/val/experimental_target.hpp"

#include <fmt/format.h>

namespace mervik::val {

std::string_view experimental_target_text(ExperimentalTarget target) noexcept {
  switch (target) {
    case ExperimentalTarget::Files:
      return "files";
    case ExperimentalTarget::Mervikism:
      return "mervikism";
    case ExperimentalTarget::Gql:
      return "gql";
  }
  return "files";
}

std::string experimental_not_enabled_message(ExperimentalTarget target) {
  return fmt::format("Experimental feature {} is not enabled", experimental_target_text(target));
}

}  // namespace mervik::val
