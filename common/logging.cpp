#include "common/logging.hpp"

#include <spdlog/sinks/stdout_sinks.h>

namespace quoms::common {

void init_logging(std::string_view level) {
  auto logger = spdlog::stdout_logger_mt("quoms");
  logger->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%l%$ %v", spdlog::pattern_time_type::utc);
  auto parsed = spdlog::level::from_str(std::string(level));
  if (parsed == spdlog::level::off && level != "off") parsed = spdlog::level::info;
  logger->set_level(parsed);
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));
}

void log(spdlog::level::level_enum level, std::string_view target, std::string_view message,
         std::initializer_list<LogField> fields) {
  auto* logger = spdlog::default_logger_raw();
  if (!logger->should_log(level)) return;
  std::string line;
  line.reserve(target.size() + message.size() + 16 * fields.size() + 2);
  line.append(target).append(": ").append(message);
  for (const auto& [key, value] : fields) {
    line.append(" ").append(key).append("=");
    bool quote = value.find_first_of(" \t\r\n\"=\\") != std::string::npos || value.empty();
    if (!quote) {
      line.append(value);
      continue;
    }
    line.push_back('"');
    for (char c : value) {
      if (c == '"' || c == '\\') line.push_back('\\');
      if (c == '\n') {
        line.append("\\n");
        continue;
      }
      line.push_back(c);
    }
    line.push_back('"');
  }
  logger->log(level, "{}", line);
}

}  // namespace quoms::common
