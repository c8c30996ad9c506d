#include "common/bug.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <spdlog/spdlog.h>

namespace quoms::common {

void bug(std::string_view message) {
  std::string text = message.starts_with("BUG:") ? std::string(message)
                                                 : "BUG: " + std::string(message);
  spdlog::default_logger_raw()->critical("{}", text);
  spdlog::default_logger_raw()->flush();
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace quoms::common
