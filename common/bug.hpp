#pragma once
// The one way a broken invariant stops the process.

#include <string_view>

namespace quoms::common {

// Logs `message` (which begins "BUG:"; the prefix is added when it is missing) and aborts.
[[noreturn]] void bug(std::string_view message);

}  // namespace quoms::common
